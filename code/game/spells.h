// spells.h -- the spell a level can grant and the names the display shows
#pragma once

// A level grants one through its spell marker ("spell_fireball", "spell_stop"), read as it is built.
enum SpellType
{
    SPELL_NONE = 0,
    SPELL_FIREBALL = 1,
    SPELL_STOP = 2
};

// "" for none, "fireball", "stop"; any other value is reported and gives "bug".
const char* GetSpellName(SpellType spell);

// spells.cpp -- spell names for the display
#include "game/spells.h"
#include "utils/assert.h"

const char* GetSpellName(SpellType spell)
{
    switch (spell)
    {
    case SPELL_NONE: return "";
    case SPELL_FIREBALL: return "fireball";
    case SPELL_STOP: return "stop";
    }
    ASSERT(false);
    return "bug";
}

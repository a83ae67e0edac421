// game_draw.cpp -- drawing the level: red flash, tiles around the objects, spell display, death screen
#include "game/game.h"

#include <GL/gl.h>

#include <string>

#include "game/game_object.h"
#include "game/tile_map.h"
#include "game/tile_passes.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "rendering/screen_text.h"
#include "utils/assert.h"

namespace
{

const int DEATH_HUE_STEP = 35;  // degrees of hue per colour step of the tombstone lines

}  // namespace

void Game::Draw()
{
    // The red shows wherever the level leaves the screen uncovered, for one drawn frame.
    const bool hurtFlash = mHurtFlash;
    const bool calm = RenderSys::Get()->IsCalmFlashes();
    if (mHurtFlash && !calm)
        RenderSys::Get()->FillScreen(1.0f, 0.0f, 0.0f, 1.0f);
    mHurtFlash = false;

    BeginLevelTransform();
    DrawTiles(false);
    for (GameObject* object : mObjects)
        object->Draw();
    // Fake walls go over the objects, hiding whoever walks through them.
    DrawTiles(true);
    if (mState == LEVEL_PLAYING)
    {
        DrawHud();
        DrawRunTimer();
    }
    // The calm flash goes over everything in the level, since it covers only its edge.
    if (hurtFlash && calm)
        DrawHurtFrame();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    ASSERT(glGetError() == GL_NO_ERROR);

    if (mState == LEVEL_DEAD)
        DrawDeathScreen();
}

void Game::DrawPreview()
{
    BeginLevelTransform();
    DrawTiles(false);
    DrawTiles(true);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    ASSERT(glGetError() == GL_NO_ERROR);
}

// Levels smaller than the screen are centred; none is ever scrolled.
void Game::BeginLevelTransform()
{
    const RenderSys* render = RenderSys::Get();
    const int offsetX = (render->GetVirtualSizeX() - mTileMap->GetTileCountX() * TILE_SIZE) / 2;
    const int offsetY = (render->GetVirtualSizeY() - mTileMap->GetTileCountY() * TILE_SIZE) / 2;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(static_cast<float>(offsetX), static_cast<float>(offsetY), 0.0f);
    ASSERT(glGetError() == GL_NO_ERROR);
}

// The passes were built with the map; only cells changed since the last frame are redone.
void Game::DrawTiles(bool fakePass)
{
    mTilePasses->Update();
    mTilePasses->Draw(fakePass);
}

// Two pixels of red along the inside of the level's edges, in level coordinates.
void Game::DrawHurtFrame()
{
    const int FRAME_WIDTH = 2;
    const int w = mTileMap->GetTileCountX() * TILE_SIZE;
    const int h = mTileMap->GetTileCountY() * TILE_SIZE;
    const int bands[4][4] = {
        {0, 0, w, FRAME_WIDTH},                              // top
        {0, h - FRAME_WIDTH, w, h},                          // bottom
        {0, FRAME_WIDTH, FRAME_WIDTH, h - FRAME_WIDTH},      // left
        {w - FRAME_WIDTH, FRAME_WIDTH, w, h - FRAME_WIDTH},  // right
    };
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const int* band : bands)
    {
        glVertex2i(band[0], band[1]);
        glVertex2i(band[2], band[1]);
        glVertex2i(band[2], band[3]);
        glVertex2i(band[0], band[3]);
    }
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

void Game::DrawHud()
{
    if (mSpell == SPELL_NONE)
        return;
    const Font* font = FontManager::Get()->GetLargeFont();
    const int right = mTileMap->GetTileCountX() * TILE_SIZE;

    const std::string spell = std::string(GetSpellName(mSpell)) + " " + std::to_string(mSpellCharges);
    font->Draw(spell, right - font->GetTextWidth(spell), 0, 1.0f, 1.0f, 1.0f, 1.0f);

    if (mStopTimer > 0)
    {
        // Tenths of a second left at 60 frames per second.
        const std::string timeLeft = std::to_string(mStopTimer * 10 / 60);
        font->Draw(timeLeft, right - font->GetTextWidth(timeLeft), font->GetHeight(), 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void Game::DrawRunTimer()
{
    // Shown where nothing else of the level's display goes, when the player asked for it (F7).
    if (!RenderSys::Get()->IsRunTimerShown())
        return;
    const Font* font = FontManager::Get()->GetFont(FONT_STYLE_5X5);
    const std::string text = RunTimeText(mRunFrames);
    const int y = mTileMap->GetTileCountY() * TILE_SIZE - font->GetHeight() - 1;
    // A black outline keeps it readable over any floor.
    for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++)
            font->Draw(text, 1 + i, y + j, 0.0f, 0.0f, 0.0f, 1.0f);
    font->Draw(text, 1, y, 1.0f, 1.0f, 1.0f, 1.0f);
}

void Game::DrawDeathScreen()
{
    RenderSys* render = RenderSys::Get();
    render->FillScreen(0.0f, 0.0f, 0.0f, 0.6f);

    float r, g, b;
    // Calm flashes hold each colour for several frames.
    const int colourStep = RenderSys::Get()->IsCalmFlashes() ? mFrameCount / CALM_CYCLE_FRAMES : mFrameCount;
    CycleColour(colourStep, DEATH_HUE_STEP, r, g, b);

    const Font* font = FontManager::Get()->GetLargeFont();
    const int lineHeight = font->GetHeight();
    if (lineHeight <= 0)
        return;
    const int base = (render->GetVirtualSizeY() / lineHeight - 5) / 2;
    struct Line
    {
        const char* text;
        int line;
        bool cycling;
    };
    const Line lines[] = {
        {"x x x  your tombstone reads  x x x", base, true},
        {"x x x    here lies tavrin    x x x", base + 1, true},
        {"press r to restart", base + 3, false},
        {"press esc to choose a new level", base + 4, false},
    };
    for (const Line& line : lines)
    {
        if (line.cycling)
            DrawCentredLine(font, line.text, lineHeight * line.line, r, g, b);
        else
            DrawCentredLine(font, line.text, lineHeight * line.line, 1.0f, 1.0f, 1.0f);
    }
}

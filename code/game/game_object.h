// game_object.h -- root of everything in a running level that is not a tile
#pragma once

class Game;

// An object owned by one level. The level updates and draws its objects in list order
// and deletes them; an object never deletes itself but asks the level to remove it.
class GameObject
{
public:
    explicit GameObject(Game* game);
    virtual ~GameObject();
    // The level owns its objects and refers to them by pointer; they are never copied.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    virtual void Update();  // one frame of behaviour; does nothing by default
    virtual void Draw();    // draws the object in level coordinates; does nothing by default

    Game* GetGame() const { return mGame; }

protected:
    Game* mGame;  // the owning level; never null, not owned
};

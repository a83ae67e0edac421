// game_object.cpp -- root of the level's objects
#include "game/game_object.h"

GameObject::GameObject(Game* game) : mGame(game) {}

GameObject::~GameObject() {}

void GameObject::Update() {}

void GameObject::Draw() {}

// bench_suites.h -- the benchmark families, registered once the services are up
#pragma once

void RegisterLevelBenchmarks();           // Game::Create, its tile set and map, drawing, GL calls
void RegisterReplayBenchmarks();          // Game::Update over each level's solution replay
void RegisterIntroBenchmarks();           // the intro's composition and its canvas upload
void RegisterLevelSelectionBenchmarks();  // a Page Down on the level row
void RegisterObjectBenchmarks();          // Game::Update with 20 to 2000 objects
void RegisterAddonQuestBenchmarks();      // the level selection with the largest add-on set

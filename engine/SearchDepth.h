// How many organic results a keyword keeps: the "searchdepth" setting of the data manager.
// Settings do not change while a run is going on (the main window is disabled), so the merges
// on the workers read it without a lock.
#pragma once

constexpr int kDefaultSearchDepth = 100;

int GetSearchDepth();
void SetSearchDepth(int depth);

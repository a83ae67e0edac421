// alloc_counter.h -- counts of the heap allocations made through operator new in the benchmark program
#pragma once

// The benchmark executable replaces the global operator new and delete (alloc_counter.cpp): each
// allocation is counted and then served by malloc as usual. Only this program is affected; the game
// and the tests keep the standard ones. What the C libraries allocate with malloc themselves (Mesa,
// SDL) is not counted: the figure is what our C++ code allocates.
long long GetAllocationCount();

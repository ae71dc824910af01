// How the process's memory allocator treats the large buffers that come and go with scenes:
// decoded pictures and sounds, and the graphics driver's copies of them.
#pragma once

namespace engine {

// Buffers of a megabyte and more are mapped apart from the heap, so that each goes back to the
// system when it is freed. Left to itself the allocator raises that bound to the largest buffer
// freed so far, and later ones land in the heap, where a freed one stays resident around the next
// scene's (a scene change then holds two scenes' worth). Called once, at the program's start.
void KeepLargeBuffersApart();

// Gives the heap's freed pages back to the system (after a scene's assets are let go).
void ReturnFreedMemory();

}  // namespace engine

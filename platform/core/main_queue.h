// Hand-over of work from other threads to the main thread. Anything that touches the scene,
// the log's readers, stored callbacks or preferences runs on the main thread; code on another
// thread posts it here and the frame loop runs it, in the order posted, at the start of a frame.
#pragma once
#include <functional>

namespace sw::main_queue {

void Post(std::function<void()> fn);
// Runs everything posted so far (the frame loop calls this). Returns how many ran.
int RunPending();
// Marks the calling thread as the main thread (the engine does this at start-up).
void BindMainThread();
bool OnMainThread();

}  // namespace sw::main_queue

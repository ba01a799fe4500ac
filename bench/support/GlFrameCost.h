// What the GL frame benches share: the bare frame they are judged against and CPU clocks that see
// the software rasteriser's threads.
#pragma once

#include <chrono>

namespace engine {
class Window;
}

namespace benchsupport {

/// The bench's one hidden window of `width` x `height` pixels without vsync, made on the first
/// call (later calls return it as it is); exits the program with 2, saying why, if none opens.
engine::Window& BenchWindow(const char* title, int width, int height);

/// The plain library doing the least a frame can: clear the window and swap, then wait for it.
void BareClearFrame(engine::Window& window);

/// Wall seconds from `since` to now.
double SecondsSince(std::chrono::steady_clock::time_point since);

/// CPU seconds of every thread of this process (main thread and the rasteriser's).
double ProcessCpuSeconds();
/// CPU seconds of the calling thread.
double ThreadCpuSeconds();

/// Threads of this process that Mesa's software rasteriser started ("llvmpipe-N").
int RasteriserThreads();

} // namespace benchsupport

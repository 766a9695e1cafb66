#pragma once
// Reading the font configuration takes several milliseconds that Qt would otherwise spend on the
// GUI thread when the first widget needs a font. Started before QApplication, a thread reads it
// while the application object is made; Qt then finds it ready.

#include <thread>

namespace kivo {

class FontConfigWarmup {
public:
    FontConfigWarmup();
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

    // Waits for the thread. Call it before the first widget, so that Qt never starts reading
    // the configuration while the thread still does.
    void Wait();

private:
    std::thread thread_;
};

} // namespace kivo

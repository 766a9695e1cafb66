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

    // Call before the first widget: from then on Qt reads the configuration on its own thread.
    void Wait();

private:
    std::thread thread_;
};

} // namespace kivo

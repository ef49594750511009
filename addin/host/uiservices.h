// Services of the desktop the add-in asks for (screen size now; message boxes later). The host installs
// its own implementations; without a display the defaults answer, and tests install their own.
// Interfaces here only ever grow at the end.
#pragma once

#include <memory>

namespace horalux::host {

struct ScreenSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
    bool operator==(const ScreenSize&) const = default;
};

// What a headless process reports as its screen.
inline constexpr ScreenSize kHeadlessScreenSize{1024, 768};

class ScreenService {
  public:
    virtual ~ScreenService() = default;
    // The primary screen's size in pixels.
    virtual ScreenSize primaryScreenSize() const = 0;
};

// A screen of a fixed size (headless processes, tests).
class FixedScreen : public ScreenService {
  public:
    explicit FixedScreen(ScreenSize size = kHeadlessScreenSize) : m_size(size) {}
    ScreenSize primaryScreenSize() const override { return m_size; }

  private:
    ScreenSize m_size;
};

// The process-wide screen service: a FixedScreen of the headless size until the host installs another.
std::shared_ptr<const ScreenService> screenService();
// Installs the process-wide screen service; nullptr restores the headless default.
void setScreenService(std::shared_ptr<const ScreenService> service);

}  // namespace horalux::host

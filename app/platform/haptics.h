#pragma once

namespace scanvo {

// Haptic pulses; the desktop has none, so its implementation does nothing.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void lightImpact() {}
    virtual void mediumImpact() {}
};

} // namespace scanvo

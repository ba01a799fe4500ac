#pragma once
/// Marks a pause the product itself causes, so the session it ends counts as interrupted.

namespace Orvix::Analytics {

/// Owned by a tracker; registered with the module, which reads it at each session start and end.
class SessionInterruptionToken {
public:
    explicit SessionInterruptionToken(bool isActive = false) : isActive(isActive) {}
    /// Set true just before a pause the product causes, false afterwards.
    bool isActive;
};

} // namespace Orvix::Analytics

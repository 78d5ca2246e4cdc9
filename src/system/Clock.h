// Time for the waits of the service layer, replaceable in tests.
#pragma once

namespace kestrova::system {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the epoch, with fractions; continuous across midnight.
    virtual double now() const = 0;
    virtual void sleepMilliseconds(int milliseconds) = 0;
};

class SystemClock final : public Clock {
public:
    double now() const override;
    void sleepMilliseconds(int milliseconds) override;
};

} // namespace kestrova::system

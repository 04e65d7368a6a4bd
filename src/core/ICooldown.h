#pragma once

namespace arcade {

class ICooldown {
public:
    virtual ~ICooldown() = default;
    // "_Finished" would be a reserved identifier in C++.
    virtual bool Finished() const = 0;
    virtual void Reset() = 0;
};

} // namespace arcade

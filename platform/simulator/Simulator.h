// The simulated device as a whole, for tests and the console.
#pragma once

// Returns every shared object of the platform stand-in to its launch state:
// the toolkit's (see PlatformTestSupport::resetUIKit), the user-notification
// centre and the messaging service. Screen registrations stay.
namespace PlatformTestSupport {
void reset();
}

#include "foundation/photos/ShareHelper.h"

#include "foundation/utilities/Crypto.h"

std::string ShareHelper::getSHA1(const std::string& text) { return Crypto::toHex(Crypto::sha1(text)); }

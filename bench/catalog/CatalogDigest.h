#pragma once

namespace bench {

// A digest of what the loaded catalogue holds, whatever it states: every held
// game with its servers, map groups and rooms (sub-rooms within their room),
// every held activity chain; positions and stated counts are left out, so a
// file that claims more than it holds and its twin that states what it holds
// must load the same digest.
double HeldCatalogueDigest();

}  // namespace bench

#pragma once
// The promotion server's address, a setting of the app: "http(s)://host[:port][/folder]",
// under which the documents' fixed paths are looked up. Empty by default:
// then no promotion request is made and the game shows its default content.
// May be set from any thread (before the splash, to take effect in this run).

#include <string>

// False (and the setting left empty) when `address` is not "" or an http(s) address.
bool setPromotionServer(const std::string& address);
std::string promotionServer();

// The documents' addresses on the server; "" while no server is set.
std::string exitDocumentUrl();
std::string startDocumentUrl();

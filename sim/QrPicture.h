#pragma once
// A real QR code of a text, as the bytes of a PNG file (what the QR recharge answers with).
#include <string>
#include <string_view>

namespace velquin::sim {

// Black modules of scale pixels on white, with the quiet zone of four modules; empty on failure.
std::string qrPng(std::string_view text, int scale = 6);

}  // namespace velquin::sim

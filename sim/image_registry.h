// SPDX-License-Identifier: GPL-3.0-or-later
//
// The image classes of the simulated FPGA, by name. An image section of a device
// library begins with a tag naming its class: the ASCII text "VLRIMG:", the class
// name (1-32 letters, digits, '-' or '_') and a NUL, for example "VLRIMG:pins\0";
// what follows is the class's own.
// An image whose tag is missing or names no class here loads as the inert image,
// so loading the wrong image is visible. The classes are those the families of
// sim/registry.cpp bring (sim_family.h); a family lists its own beside its images.
#pragma once

#include "sim/sim_family.h"
#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace velora::sim {

inline constexpr std::string_view kImageTagPrefix = "VLRIMG:";
/// Longest class name a tag may carry.
inline constexpr size_t kMaxImageClassName = 32;

/// Every family's image classes, family by family in registry order.
std::span<const ImageClass> ImageClasses();
const ImageClass* FindImageClass(std::string_view name);

/// The class name in an image's tag; empty when it has no well-formed tag.
std::string_view ImageTagClass(std::span<const uint8_t> image);
/// Index of the image's class in ImageClasses(), -1 when unknown or missing.
int ImageClassIndex(std::span<const uint8_t> image);
/// The image the FPGA makes of these bytes.
std::unique_ptr<SimImage> CreateImage(std::span<const uint8_t> image);
/// Registers 0-12 ignore writes and read 00h.
std::unique_ptr<SimImage> CreateInertImage();

/// An image section for class `className`: the tag followed by `body`.
std::vector<uint8_t> TaggedImage(std::string_view className, std::span<const uint8_t> body = {});

} // namespace velora::sim

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/image_registry.h"

#include "sim/eprom_images.h"
#include "sim/flash_images.h"
#include "sim/mcu_images.h"
#include "sim/pin_image.h"
#include "sim/pld_image.h"
#include "sim/ram_image.h"

namespace velora::sim {

namespace {

class InertImage final : public SimImage {
public:
    const char* ClassName() const override { return "inert"; }
    void Write(int, uint8_t) override {}
    uint8_t Read(int) override { return 0x00; }
};

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name         factory
    {"pins",        CreatePinImage},
    {"eprom8",      CreateEprom8Image},
    {"eprom16",     CreateEprom16Image},
    {"eprom8v",     CreateEprom8VariantImage},
    {"eprom16p",    CreateEprom16PulseImage},
    {"gal20",       CreateGal20Image},
    {"gal24",       CreateGal24Image},
    {"gal28",       CreateGal28Image},
    {"idpld20",     CreateIdPld20Image},
    {"idpld24",     CreateIdPld24Image},
    {"mcu51-opt",   CreateMcu51OptionRegImage},
    {"mcu51-eprom", CreateMcu51EpromImage},
    {"mcu51-enc16", CreateMcu51Enc16Image},
    {"mcu51-cfg",   CreateMcu51ConfigImage},
    {"mcu51-ctr",   CreateMcu51CounterImage},
    {"sram8",       CreateSramImage},
    {"dram1-16",    CreateDram1Pins16Image},
    {"dram1-18",    CreateDram1Pins18Image},
    {"dram1-20",    CreateDram1Pins20Image},
    {"dram4-18",    CreateDram4Pins18Image},
    {"dram4-20",    CreateDram4Pins20Image},
    // command-set Flash
    {"flash12v8",       CreateFlash12v8Image},
    {"flash12v16",      CreateFlash12v16Image},
    {"statusflash8",    CreateStatusFlash8Image},
    {"statusflash8-c3", CreateStatusFlash8C3Image},
    {"statusflash16",   CreateStatusFlash16Image},
    {"bootflash16",     CreateBootFlash16Image},
    {"blockflash16",    CreateBlockFlash16Image},
    {"sectorflash",     CreateSectorFlashImage},
    {"jedecflash8",     CreateJedecFlash8Image},
    {"partflash8",      CreatePartFlash8Image},
    {"partflash16",     CreatePartFlash16Image},
};
// clang-format on

bool IsNameChar(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

std::span<const ImageClass> ImageClasses()
{
    return kImageClasses;
}

const ImageClass* FindImageClass(std::string_view name)
{
    for (const ImageClass& c : kImageClasses)
        if (name == c.name)
            return &c;
    return nullptr;
}

std::string_view ImageTagClass(std::span<const uint8_t> image)
{
    const size_t prefix = kImageTagPrefix.size();
    if (image.size() <= prefix)
        return {};
    for (size_t i = 0; i < prefix; ++i)
        if (image[i] != static_cast<uint8_t>(kImageTagPrefix[i]))
            return {};
    for (size_t i = prefix; i < image.size() && i <= prefix + kMaxImageClassName; ++i) {
        if (image[i] == 0) {
            if (i == prefix)
                return {};
            return {reinterpret_cast<const char*>(image.data() + prefix), i - prefix};
        }
        if (!IsNameChar(image[i]))
            return {};
    }
    return {};
}

int ImageClassIndex(std::span<const uint8_t> image)
{
    const ImageClass* c = FindImageClass(ImageTagClass(image));
    return c ? static_cast<int>(c - kImageClasses) : -1;
}

std::unique_ptr<SimImage> CreateImage(std::span<const uint8_t> image)
{
    const std::string_view name = ImageTagClass(image);
    if (const ImageClass* c = name.empty() ? nullptr : FindImageClass(name))
        return c->create(image);
    return CreateInertImage();
}

std::unique_ptr<SimImage> CreateInertImage()
{
    return std::make_unique<InertImage>();
}

std::vector<uint8_t> TaggedImage(std::string_view className, std::span<const uint8_t> body)
{
    std::vector<uint8_t> image;
    image.reserve(kImageTagPrefix.size() + className.size() + 1 + body.size());
    for (const char c : kImageTagPrefix)
        image.push_back(static_cast<uint8_t>(c));
    for (const char c : className)
        image.push_back(static_cast<uint8_t>(c));
    image.push_back(0);
    for (const uint8_t b : body)
        image.push_back(b);
    return image;
}

} // namespace velora::sim

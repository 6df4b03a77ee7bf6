// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/image_registry.h"

namespace velora::sim {

namespace {

class InertImage final : public SimImage {
public:
    const char* ClassName() const override { return "inert"; }
    void Write(int, uint8_t) override {}
    uint8_t Read(int) override { return 0x00; }
};

// Built once from the families, so that a class keeps one index for the
// Download record.
const std::vector<ImageClass>& AllClasses()
{
    // The list is filled on first use and not changed afterwards. The pointers FindImageClass
    // returns, and the indexes ImageClassIndex derives from them, stay valid for that reason.
    static const std::vector<ImageClass> classes = [] {
        std::vector<ImageClass> all;
        for (const SimFamily* family : SimFamilies())
            all.insert(all.end(), family->imageClasses.begin(), family->imageClasses.end());
        return all;
    }();
    return classes;
}

bool IsNameChar(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

std::span<const ImageClass> ImageClasses()
{
    return AllClasses();
}

const ImageClass* FindImageClass(std::string_view name)
{
    for (const ImageClass& c : AllClasses())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The returned view points into the caller's image bytes, so it must not outlive them. For
// "VLRIMG:pins" and its NUL, the NUL is found at index 11 and the name is the 11 - 7 = 4
// characters before it.
std::string_view ImageTagClass(std::span<const uint8_t> image)
{
    const size_t prefix = kImageTagPrefix.size();
    if (image.size() <= prefix)
        return {};
    for (size_t i = 0; i < prefix; ++i)
        if (image[i] != static_cast<uint8_t>(kImageTagPrefix[i]))
            return {};
    // The bound admits index 7 + 32 = 39, the place of the NUL after a name of full length. A 33rd
    // name character there ends the loop without a name.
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
    return c ? static_cast<int>(c - AllClasses().data()) : -1;
}

std::unique_ptr<SimImage> CreateImage(std::span<const uint8_t> image)
{
    const std::string_view name = ImageTagClass(image);
    // The class receives the whole image, tag included, so its own data starts after the NUL.
    if (const ImageClass* c = name.empty() ? nullptr : FindImageClass(name))
        return c->create(image);
    return CreateInertImage();
}

std::unique_ptr<SimImage> CreateInertImage()
{
    return std::make_unique<InertImage>();
}

// The name is copied unchecked: one that is empty, too long or has other characters yields an
// image that CreateImage turns into the inert one.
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

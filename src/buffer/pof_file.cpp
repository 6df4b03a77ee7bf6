// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/pof_file.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/fuse_map.h"
#include "device/device_record.h"
#include "shell/log.h"

#include <algorithm>

namespace velora {

namespace {

constexpr uint8_t kPofHeader[12] = {'P', 'O', 'F', 0, 0, 0, 1, 0, 3, 0, 0, 0};
constexpr uint64_t kPacketHead = 6;  // u16 tag, u32 length
constexpr uint64_t kFuseListHead = 12; // u32 start, u16, u32 count, u16 flags
constexpr uint64_t kArrayHead = 12;    // six u16 values
constexpr uint64_t kWindowFuses = uint64_t(kWindowMoveBytes) * 8;

class PofReader {
public:
    explicit PofReader(ByteSource& source) : file_(source), size_(source.Size()) {}

    uint8_t PofFileByte(uint64_t index) { return file_.At(index); }
    bool ReadFailed() const { return file_.ReadFailed(); }
    bool StoreFailed() const { return storeFailed_; }

    bool HeaderValid() { return PofFileByte(0) == 'P' && PofFileByte(1) == 'O' && PofFileByte(2) == 'F'; }

    void LoadPackets()
    {
        uint64_t position = sizeof kPofHeader;
        while (position + kPacketHead <= size_ && !storeFailed_) {
            const uint16_t tag = file_.U16(position);
            const uint64_t data = position + kPacketHead;
            const uint64_t end = data + file_.U32(position + 2);
            const uint64_t dataEnd = std::min(end, size_);
            switch (tag) {
            case PofTagArray: LoadPofArrayPacket(data, dataEnd); break;
            case PofTagFuseList: LoadPofFusePacket(data, dataEnd); break;
            case PofTagEnd: PofTag8Value = file_.U16(data); return;
            default: break;
            }
            position = end;
        }
    }

    uint16_t PofTag8Value = 0;

private:
    void StoreByte(uint64_t address, uint8_t value)
    {
        if (address <= kDataFileAddressLimit && !StoreBufferByte(static_cast<uint32_t>(address), value))
            storeFailed_ = true;
    }

    // One character per fuse: "1" is a fuse at 0, anything else a fuse at 1.
    void StoreFuseCharacter(uint64_t fuse, uint8_t c)
    {
        if (fuse >= kWindowFuses)
            return;
        if (Buffer.CurrentPage != 0 && SwapToPage(0, 0) != 1) {
            storeFailed_ = true;
            return;
        }
        SetBufferBit(static_cast<uint32_t>(fuse), c == '1' ? 0 : 1);
    }

    void LoadPofFusePacket(uint64_t data, uint64_t end)
    {
        const uint64_t start = file_.U32(data);
        const uint64_t count = file_.U32(data + 6);
        const bool bytes = (file_.U16(data + 10) & 1) != 0;
        uint64_t p = data + kFuseListHead;
        for (uint64_t f = start; f < start + count && p < end && !storeFailed_; ++p) {
            if (bytes) {
                StoreByte(f / 8, PofFileByte(p));
                f += 8;
            } else {
                StoreFuseCharacter(f, PofFileByte(p));
                f += 1;
            }
        }
    }

    void LoadPofArrayPacket(uint64_t data, uint64_t end)
    {
        const uint64_t rowStart = file_.U16(data);
        const uint64_t colStart = file_.U16(data + 2);
        const uint64_t rowCount = file_.U16(data + 4);
        const uint64_t colCount = file_.U16(data + 6);
        const uint16_t mask = file_.U16(data + 8);
        const bool words = (file_.U16(data + 10) & 1) != 0;
        const uint64_t unitBytes = words ? 2 : 1;
        uint64_t p = data + kArrayHead;
        for (uint64_t row = rowStart; row < rowStart + rowCount; ++row) {
            for (uint64_t col = colStart; col < colStart + colCount; ++col) {
                if (p + unitBytes > end || storeFailed_)
                    return;
                const uint64_t a = row * colCount + col;
                if (words) {
                    // Word a of the 16-bit view: bytes 2a and 2a + 1, one page.
                    const auto w = static_cast<uint16_t>(file_.U16(p) & mask);
                    StoreByte(2 * a, static_cast<uint8_t>(w));
                    StoreByte(2 * a + 1, static_cast<uint8_t>(w >> 8));
                } else {
                    StoreByte(a, static_cast<uint8_t>(PofFileByte(p) & mask));
                }
                p += unitBytes;
            }
        }
    }

    CachedSource file_;
    uint64_t size_;
    bool storeFailed_ = false;
};

void PofWriteU16(TextSink& out, uint32_t value)
{
    out.Put(static_cast<char>(value & 0xFF));
    out.Put(static_cast<char>((value >> 8) & 0xFF));
}

void PofWriteU32(TextSink& out, uint32_t value)
{
    PofWriteU16(out, value & 0xFFFF);
    PofWriteU16(out, value >> 16);
}

int WritePof(ByteSink& sink)
{
    const uint64_t bits = Device.DeviceKind == KindPld ? uint64_t(Device.DeviceSize)
                                                       : uint64_t(Device.DeviceSize) * (Device.WordWidth > 8 ? 16 : 8);
    if (bits > UINT32_MAX) {
        PrintErrorMessage(ErrFileTooLarge);
        return -1;
    }
    const auto bytes = static_cast<uint32_t>((bits + 7) / 8);

    TextSink out(sink);
    out.Append(kPofHeader, sizeof kPofHeader);
    const std::string& name = Device.DeviceName;
    PofWriteU16(out, PofTagDeviceName);
    PofWriteU32(out, static_cast<uint32_t>(name.size() + 1));
    out.Append(name.c_str(), name.size() + 1);

    PofWriteU16(out, PofTagFuseList);
    PofWriteU32(out, static_cast<uint32_t>(kFuseListHead + bytes));
    PofWriteU32(out, 0);
    PofWriteU16(out, 0);
    PofWriteU32(out, static_cast<uint32_t>(bits));
    PofWriteU16(out, 1); // the data are bytes of the buffer, eight fuses each
    if (bytes > 0 && ForEachBufferPiece(0, bytes - 1, [&](uint8_t* data, uint32_t n) {
            out.Append(data, n);
            return true;
        }) != 1)
        return -1;

    PofWriteU16(out, PofTagEnd);
    PofWriteU32(out, 2);
    PofWriteU16(out, 0);
    return FinishOutput(out);
}

} // namespace

int LoadPofFile(ByteSource& source)
{
    PofReader reader(source);
    if (!reader.HeaderValid()) {
        if (reader.ReadFailed()) {
            PrintErrorMessage(ErrDiskRead);
            return -1;
        }
        LogMessage("Invalid HEADER!");
        return -1;
    }
    reader.LoadPackets();
    if (reader.ReadFailed()) {
        PrintErrorMessage(ErrDiskRead);
        return -1;
    }
    return reader.StoreFailed() ? -1 : 1;
}

int LoadPofFile(const std::string& name)
{
    return ReadDataFile(name, [](ByteSource& source) { return LoadPofFile(source); });
}

int SavePofFile(ByteSink& sink)
{
    return WritePof(sink);
}

int SavePofFile(const std::string& name)
{
    return WriteDataFile(name, [](ByteSink& sink) { return WritePof(sink); });
}

} // namespace velora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/pof_file.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/fuse_map.h"
#include "core/log.h"
#include "device/device_record.h"

#include <algorithm>

namespace velora {

namespace {

// Loads and saves the buffer as a POF file: a 12-byte header, then packets of a tag, a length and
// that many data bytes. Loading checks the file size and the header, then walks the packets and
// stores fuse lists and arrays into the buffer. Read and store failures are kept as state in the
// reader, and the load function turns them into its result only after the walk. Saving writes a
// device name packet, one fuse list holding the buffer bytes, and an end packet.
constexpr uint8_t kPofHeader[12] = {'P', 'O', 'F', 0, 0, 0, 1, 0, 3, 0, 0, 0};
constexpr uint64_t kPacketHead = 6;    // u16 tag, u32 length
constexpr uint64_t kFuseListHead = 12; // u32 start, u16, u32 count, u16 flags
constexpr uint64_t kWindowFuses = uint64_t(kWindowMoveBytes) * 8;

class PofReader {
public:
    explicit PofReader(ByteSource& source) : file_(source), size_(source.Size()) {}

    uint8_t PofFileByte(uint64_t index) { return file_.At(index); }
    bool ReadFailed() const { return file_.ReadFailed(); }
    bool StoreFailed() const { return storeFailed_; }
    /// Whether any fuse or byte of the file reached the buffer.
    bool Stored() const { return stored_; }

    // Only the three letters are compared, not the other nine header bytes. Bytes past the end
    // read as 0, so a file shorter than three bytes fails here too.
    bool HeaderValid() { return PofFileByte(0) == 'P' && PofFileByte(1) == 'O' && PofFileByte(2) == 'F'; }

    void LoadPackets()
    {
        PofPosition = sizeof kPofHeader;
        while (PofPosition + kPacketHead <= size_ && !storeFailed_) {
            const uint16_t tag = PofReadU16();
            const uint32_t length = PofReadU32();
            // Computed in 64 bits, so a length near 4 GB cannot wrap the position back into data
            // already read.
            const uint64_t end = PofPosition + length;
            packetEnd_ = std::min(end, size_);
            switch (tag) {
            case PofTagArray: LoadPofArrayPacket(); break;
            case PofTagFuseList: LoadPofFusePacket(); break;
            case PofTagEnd: PofTag8Value = PofReadU16(); return;
            default: break;
            }
            // Moves by the stated length, not by what the handler consumed, so unknown tags,
            // trailing bytes and partly read packets are all skipped the same way.
            PofPosition = end;
        }
    }

    uint16_t PofTag8Value = 0;

private:
    uint16_t PofReadU16()
    {
        const uint16_t v = file_.U16(PofPosition);
        PofPosition += 2;
        return v;
    }
    uint32_t PofReadU32()
    {
        const uint32_t v = file_.U32(PofPosition);
        PofPosition += 4;
        return v;
    }
    void MarkStored()
    {
        stored_ = true;
        Buffer.LoadChangedBuffer = true;
    }
    // Also false after a failed store, which ends the data loops at their next check.
    bool PacketHasData(uint64_t n) const { return PofPosition + n <= packetEnd_ && !storeFailed_; }

    void StoreByte(uint64_t address, uint8_t value)
    {
        // Such a byte is dropped without failing the load, and does not count as stored.
        if (address > kDataFileAddressLimit)
            return;
        MarkStored();
        if (!StoreBufferByte(static_cast<uint32_t>(address), value))
            storeFailed_ = true;
    }

    // One character per fuse: "1" is a fuse at 0, anything else a fuse at 1.
    void StoreFuseCharacter(uint64_t fuse, uint8_t c)
    {
        if (fuse >= kWindowFuses)
            return;
        // Fuse bits are set through the window, which byte stores may have left on another page,
        // so page 0 is brought back first.
        if (Buffer.CurrentPage != 0 && SwapToPage(0, 0) != 1) {
            storeFailed_ = true;
            return;
        }
        MarkStored();
        SetBufferBit(static_cast<uint32_t>(fuse), c == '1' ? 0 : 1);
    }

    void LoadPofFusePacket()
    {
        const uint64_t start = PofReadU32();
        PofReadU16();
        const uint64_t count = PofReadU32();
        const bool bytes = (PofReadU16() & 1) != 0;
        // The count is in fuses even when the data are bytes: start 0 and count 20 give f = 0, 8
        // and 16, so three bytes are read. A count larger than the packet ends with the packet's
        // data.
        for (uint64_t f = start; f < start + count && PacketHasData(1);) {
            const uint8_t value = PofFileByte(PofPosition++);
            if (bytes) {
                StoreByte(f / 8, value);
                f += 8;
            } else {
                StoreFuseCharacter(f, value);
                f += 1;
            }
        }
    }

    void LoadPofArrayPacket()
    {
        const uint64_t rowStart = PofReadU16();
        const uint64_t colStart = PofReadU16();
        const uint64_t rowCount = PofReadU16();
        const uint64_t colCount = PofReadU16();
        const uint16_t mask = PofReadU16();
        const bool words = (PofReadU16() & 1) != 0;
        for (uint64_t row = rowStart; row < rowStart + rowCount; ++row) {
            for (uint64_t col = colStart; col < colStart + colCount; ++col) {
                if (!PacketHasData(words ? 2 : 1))
                    return;
                // With 4 columns, row 2 and column 1 give a = 9; as words that is bytes 18 and 19,
                // low byte first.
                const uint64_t a = row * colCount + col;
                if (words) {
                    // Word a of the 16-bit view: bytes 2a and 2a + 1, one page.
                    const auto w = static_cast<uint16_t>(PofReadU16() & mask);
                    StoreByte(2 * a, static_cast<uint8_t>(w));
                    StoreByte(2 * a + 1, static_cast<uint8_t>(w >> 8));
                } else {
                    StoreByte(a, static_cast<uint8_t>(PofFileByte(PofPosition++) & mask));
                }
            }
        }
    }

    uint64_t PofPosition = 0;
    CachedSource file_;
    uint64_t size_;
    uint64_t packetEnd_ = 0; // end of the packet's data within the file
    // Never reset, so one failed store ends the whole load.
    bool storeFailed_ = false;
    bool stored_ = false;
};

void PofWriteU16(TextSink& out, uint32_t value)
{
    out.Put(static_cast<char>(value & 0xFF));
    out.Put(static_cast<char>((value >> 8) & 0xFF));
}

// Low half first: 12345678h is written as 78 56 34 12.
void PofWriteU32(TextSink& out, uint32_t value)
{
    PofWriteU16(out, value & 0xFFFF);
    PofWriteU16(out, value >> 16);
}

// Buffer bytes 0 .. bytes - 1, the window following their pages.
int PofWriteFuseData(TextSink& out, uint32_t bytes)
{
    // With no bytes, the end address bytes - 1 would wrap to FFFFFFFFh.
    if (bytes == 0)
        return 1;
    return ForEachBufferPiece(0, bytes - 1, [&](uint8_t* data, uint32_t n) {
        out.Append(data, n);
        return true;
    });
}

int WritePof(ByteSink& sink)
{
    // A PLD's size counts fuses, any other device's counts words stored in 8 or 16 bits: 8192
    // words of width 12 make 131072 bits, or 16384 bytes.
    const uint64_t bits = Device.DeviceKind == KindPld ? uint64_t(Device.DeviceSize)
                                                       : uint64_t(Device.DeviceSize) * (Device.WordWidth > 8 ? 16 : 8);
    // The fuse count field has 32 bits, so a larger device is refused before anything is written.
    if (bits > UINT32_MAX) {
        PrintErrorMessage(ErrFileTooLarge);
        return -1;
    }
    const auto bytes = static_cast<uint32_t>((bits + 7) / 8);

    TextSink out(sink);
    out.Append(kPofHeader, sizeof kPofHeader);
    const std::string& name = Device.DeviceName;
    PofWriteU16(out, PofTagDeviceName);
    // The length includes the terminating NUL, which is written with the name.
    PofWriteU32(out, static_cast<uint32_t>(name.size() + 1));
    out.Append(name.c_str(), name.size() + 1);

    PofWriteU16(out, PofTagFuseList);
    // For 20 fuses the data take 3 bytes, so the length is 12 + 3 = 15.
    PofWriteU32(out, static_cast<uint32_t>(kFuseListHead + bytes));
    PofWriteU32(out, 0);
    PofWriteU16(out, 0);
    PofWriteU32(out, static_cast<uint32_t>(bits));
    PofWriteU16(out, 1); // the data are bytes of the buffer, eight fuses each
    if (PofWriteFuseData(out, bytes) != 1)
        return -1;

    PofWriteU16(out, PofTagEnd);
    PofWriteU32(out, 2);
    PofWriteU16(out, 0);
    return FinishOutput(out);
}

} // namespace

int LoadPofFile(ByteSource& source)
{
    if (!DataFileSizeAllowed(source, kPofFileLimit, "a POF file of the largest device with its other packets"))
        return -1;
    PofReader reader(source);
    if (!reader.HeaderValid()) {
        // Asked first, because a failed read can also look like a wrong header.
        if (reader.ReadFailed()) {
            PrintErrorMessage(ErrDiskRead);
            return -1;
        }
        LogMessage("Invalid HEADER!");
        return -1;
    }
    reader.LoadPackets();
    // By now part of the file may already be in the buffer; a failure here does not undo it.
    if (reader.ReadFailed()) {
        PrintErrorMessage(ErrDiskRead);
        return -1;
    }
    if (reader.StoreFailed())
        return -1;
    // As a binary load of an empty file, a load that took nothing says so.
    if (!reader.Stored())
        LogMessage(" The file holds no fuse data: nothing loaded.");
    return 1;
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

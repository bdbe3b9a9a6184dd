/*
 * Stores a ghost lap as one binary file per track and reads it back. SaveGhostLap() encodes the
 * lap in memory, writes a temporary file and renames it over the old one. LoadGhostLap() runs
 * Check() before Decode(), which relies on the length having been verified. A damaged file is
 * moved aside and one of another version stays in place; in both cases the caller gets no lap.
 * Encode(), Check() and Decode() share one layout, so a change to it concerns all three and
 * kGhostFileVersion.
 */
#include "replay/ghost_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/log.h"
#include "platform/storage/prefs.h"
#include "platform/storage/store_database.h"

namespace redline {
namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'R', 'L', 'G', 'H', 'O', 'S', 'T', '\0'};
// Per step: position 3, rotation 4, velocity 3, angular velocity 3 and four controls, 17 in all.
constexpr size_t kStateFloats = 17;
constexpr size_t kChassisFloats = 4;
// 24 bytes: the 8-byte mark, then version, lap time and the two step counts at 4 bytes each.
constexpr size_t kHeaderBytes = sizeof kMagic + 4 * sizeof(uint32_t);
constexpr const char* kPrefix = "ghost-";
constexpr const char* kSuffix = ".bin";

class Writer {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + n);
    }
    // Lowest byte first, built by shifts, so the file doesn't depend on the machine's byte order:
    // 1 is written as 01 00 00 00.
    void U32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        Bytes(b, 4);
    }
    void F32(float f) {
        uint32_t v;
        // Copies the bit pattern; reading the float through an integer pointer would break the
        // language's aliasing rules.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    std::vector<uint8_t> out;
};

// Reads without testing for the end, so the caller must have checked the length first.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint32_t U32() {
        const uint8_t* b = bytes_.data() + at_;
        at_ += 4;
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    float F32() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    void Skip(size_t n) { at_ += n; }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

std::vector<uint8_t> Encode(const GhostLap& lap) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U32(kGhostFileVersion);
    w.F32(lap.lapTime);
    w.U32(static_cast<uint32_t>(lap.vehicleState.size()));
    w.U32(static_cast<uint32_t>(lap.chassisState.size()));
    for (size_t i = 0; i < lap.vehicleState.size(); ++i) {
        const VehicleState& s = lap.vehicleState[i];
        for (float f : {s.Position.x, s.Position.y, s.Position.z, s.Rotation.x, s.Rotation.y,
                        s.Rotation.z, s.Rotation.w, s.Velocity.x, s.Velocity.y, s.Velocity.z,
                        s.AngularVelocity.x, s.AngularVelocity.y, s.AngularVelocity.z, s.Throttle,
                        s.Brake, s.Handbrake, s.Steer})
            w.F32(f);
    }
    for (size_t i = 0; i < lap.chassisState.size(); ++i) {
        const Quaternion& q = lap.chassisState[i].chassisRot;
        for (float f : {q.x, q.y, q.z, q.w}) w.F32(f);
    }
    // The checksum covers everything written so far, header included, and must therefore come
    // last.
    w.U32(Crc32(w.out));
    return w.out;
}

/// Why `bytes` are not a ghost of this version; empty when they are. `otherVersion` is set when
/// the file is sound but of another format version.
std::string Check(std::span<const uint8_t> bytes, bool& otherVersion) {
    otherVersion = false;
    // At least 28 bytes, header plus checksum, are needed before the fixed fields below can be
    // read.
    if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return "not a ghost file";
    Reader header(bytes.subspan(sizeof kMagic));
    // Another version's layout is its own business: such a file is left alone.
    if (const uint32_t version = header.U32(); version != kGhostFileVersion) {
        otherVersion = true;
        return "format version " + std::to_string(version);
    }
    Reader tail(bytes.subspan(bytes.size() - 4));
    // Compared before the counts are used, so a damaged count is reported as a checksum mismatch.
    if (Crc32(bytes.first(bytes.size() - 4)) != tail.U32()) return "checksum mismatch";
    header.Skip(4);
    // Widened to 64 bits so that the length computed below can't wrap, even for the largest
    // counts.
    const uint64_t states = header.U32();
    const uint64_t chassis = header.U32();
    // There is either no chassis data at all or one entry for each vehicle step.
    if (chassis != 0 && chassis != states) return "chassis and vehicle steps differ";
    // 100 steps with chassis data give 24 + 4 * (1700 + 400) + 4 = 8428 bytes; without it, 6828.
    const uint64_t expected = kHeaderBytes + 4 * (states * kStateFloats + chassis * kChassisFloats) + 4;
    if (bytes.size() != expected) return "wrong length";
    return {};
}

// Expects bytes that Check() has passed. Yields nothing if a number is infinite or not a number,
// or if the lap time is not above zero.
std::optional<GhostLap> Decode(std::span<const uint8_t> bytes) {
    Reader r(bytes.subspan(sizeof kMagic + 4));
    GhostLap lap;
    lap.lapTime = r.F32();
    const uint32_t states = r.U32();
    const uint32_t chassis = r.U32();
    bool finite = std::isfinite(lap.lapTime) && lap.lapTime > 0;
    // Notes a bad value but reads on, so the position in the file stays right and the verdict
    // falls once at the end.
    auto read = [&] {
        const float f = r.F32();
        finite = finite && std::isfinite(f);
        return f;
    };
    for (uint32_t i = 0; i < states; ++i) {
        VehicleState s;
        // Braces evaluate their elements from left to right, so the components are read in file
        // order; ordinary call arguments would not promise that.
        s.Position = {read(), read(), read()};
        s.Rotation = {read(), read(), read(), read()};
        s.Velocity = {read(), read(), read()};
        s.AngularVelocity = {read(), read(), read()};
        s.Throttle = read();
        s.Brake = read();
        s.Handbrake = read();
        s.Steer = read();
        lap.vehicleState.push_back(s);
    }
    for (uint32_t i = 0; i < chassis; ++i)
        lap.chassisState.push_back(MotorbikeChassisState({read(), read(), read(), read()}));
    if (!finite) return std::nullopt;
    return lap;
}

void MoveDamagedAside(const fs::path& file, const std::string& reason) {
    const fs::path aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec)
        Log::Warning("Ghost file \"" + file.string() + "\" could not be used (" + reason +
                     ") nor moved aside: " + ec.message());
    else
        Log::Warning("Ghost file \"" + file.string() + "\" could not be used (" + reason +
                     "); moved it to \"" + aside.string() + "\".");
}

// The track name becomes part of a file name, so separators and dots are refused: "Desert_2"
// passes, "a/b" doesn't. An empty name fails too.
bool SafeTrackName(std::string_view track) {
    if (track.empty()) return false;
    for (char c : track)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

bool WriteDurably(const fs::path& file, const std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write() may take fewer bytes than offered, so the loop continues from where it stopped and
    // retries after an interrupting signal.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data has to reach the disk before SaveGhostLap() renames the file, or a power cut could
    // leave the final name on incomplete contents.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // Read before close(), which may change errno.
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    return ok;
}

// A rename alters the folder, so the folder is flushed as well for the new name to survive a power
// cut. Failure is ignored: the file itself is already written.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// The common reflected CRC-32, as used by zlib: the text "123456789" gives 0xCBF43926 and empty
// input gives 0. The table is built once, on the first call.
uint32_t Crc32(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Places the file beside the preferences store, for example "ghost-Desert.bin". The path is empty
// when the store is not persistent or the name is unsuitable; LoadGhostLap() takes that as no
// ghost.
fs::path GhostFilePath(std::string_view track) {
    const KeyValueStore& store = Prefs::Store();
    if (!store.IsPersistent() || !SafeTrackName(track)) return {};
    return store.Path().parent_path() / (kPrefix + std::string(track) + kSuffix);
}

bool SaveGhostLap(const fs::path& file, const GhostLap& lap) {
    // Sits in the same folder, so the rename stays on one file system and replaces the old ghost
    // in a single step. A save that fails earlier leaves the old file as it was.
    const fs::path temp = fs::path(file).concat(".tmp");
    std::string error;
    std::error_code ec;
    if (WriteDurably(temp, Encode(lap), error)) {
        fs::rename(temp, file, ec);
        if (!ec) {
            SyncFolder(file.parent_path());
            return true;
        }
        // Taken now because the removal below overwrites `ec`.
        error = ec.message();
    }
    fs::remove(temp, ec);
    Log::Warning("Could not save the ghost lap to \"" + file.string() + "\": " + error);
    return false;
}

std::optional<GhostLap> LoadGhostLap(const fs::path& file) {
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) {
        Log::Warning("Could not read the ghost file \"" + file.string() + "\".");
        return std::nullopt;
    }
    bool otherVersion = false;
    if (const std::string problem = Check(bytes, otherVersion); !problem.empty()) {
        if (otherVersion)
            Log::Info("Ghost file \"" + file.string() + "\" is of " + problem + "; not used.");
        else
            MoveDamagedAside(file, problem);
        return std::nullopt;
    }
    std::optional<GhostLap> lap = Decode(bytes);
    // The bytes are intact here, but a value is not finite or the lap time is not positive.
    if (!lap) MoveDamagedAside(file, "values out of range");
    return lap;
}

void DeleteGhostFiles(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    // Paths are gathered first because removing files during the walk may change what the iterator
    // reports. Names need both prefix and suffix, so other files in the folder stay.
    std::vector<fs::path> ghosts;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(kPrefix) && name.ends_with(kSuffix)) ghosts.push_back(e.path());
    }
    for (const fs::path& g : ghosts) fs::remove(g, ec);
}

}  // namespace redline

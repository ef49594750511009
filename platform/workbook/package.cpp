// OOXML package reading and writing over libzip.
#include "platform/workbook/package.h"

#include "base/atomicfile.h"
#include "platform/workbook/savetarget.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horalux::workbook {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Packed output is kept in pieces of this size: small enough that the room left in the last is little.
constexpr std::size_t kPackedPiece = 256u << 10;

// Hands a packed part to the archive library with its sizes and checksum, so that it is copied as it is.
struct PackedSource {
    const std::vector<std::string>* pieces = nullptr;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::size_t piece = 0;
    std::size_t offset = 0;
    zip_error_t error{};

    PackedSource() { zip_error_init(&error); }
    ~PackedSource() { zip_error_fini(&error); }
    PackedSource(const PackedSource&) = delete;
    PackedSource& operator=(const PackedSource&) = delete;
};

zip_int64_t readPacked(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& source = *static_cast<PackedSource*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            source.piece = 0;
            source.offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t done = 0;
            auto* out = static_cast<char*>(data);
            while (done < length && source.piece < source.pieces->size()) {
                const std::string& piece = (*source.pieces)[source.piece];
                const std::size_t n = static_cast<std::size_t>(
                    std::min<zip_uint64_t>(length - done, piece.size() - source.offset));
                std::memcpy(out + done, piece.data() + source.offset, n);
                done += n;
                source.offset += n;
                if (source.offset == piece.size()) {
                    ++source.piece;
                    source.offset = 0;
                }
            }
            return static_cast<zip_int64_t>(done);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = source.size;
            st->comp_size = source.packedSize;
            st->crc = source.crc;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                        ZIP_STAT_ENCRYPTION_METHOD;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

std::string unpack(const std::vector<std::string>& pieces, std::uint64_t size) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        throw WorkbookError("cannot unpack a part of the workbook");
    }
    std::string text(size, '\0');
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(size);
    int result = Z_OK;
    for (const auto& piece : pieces) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            break;
        }
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END || z.total_out != size) {
        throw WorkbookError("a part of the workbook does not unpack");
    }
    return text;
}

}  // namespace

namespace {

// How much text goes into one packed piece (a few are in flight at a time), and how much of the text before
// it the piece is primed with: a sheet's rows repeat what lies close by, and a longer window packs a piece
// hardly smaller for eight times the priming.
constexpr std::size_t kTextPiece = 128u << 10;
constexpr std::size_t kWindow = 4u << 10;
constexpr std::size_t kLargestPiece = 1u << 30;
// Pieces handed over and not yet collected, beyond which the caller packs or waits rather than goes on.
constexpr std::size_t kPending = 2;

// Keeps packed output in pieces of kPackedPiece bytes.
void keep(std::vector<std::string>& pieces, const char* data, std::size_t size) {
    while (size > 0) {
        if (pieces.empty() || pieces.back().size() == kPackedPiece) {
            pieces.emplace_back();
            pieces.back().reserve(kPackedPiece);
        }
        std::string& piece = pieces.back();
        const std::size_t n = std::min(size, kPackedPiece - piece.size());
        piece.append(data, n);
        data += n;
        size -= n;
    }
}

struct TextPiece {
    std::size_t index = 0;
    std::string text;
    std::string window;  // the end of the text before it
    bool last = false;
};

struct PackedPiece {
    std::string data;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::exception_ptr error;
};

// Each piece is a run of deflate blocks on its own, primed with the text before it and ended on a byte
// boundary (the last one ends the stream), so that the pieces joined in order are one deflate stream.
class Packer {
  public:
    explicit Packer(int level) {
        if (deflateInit2(&m_z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw WorkbookError("cannot pack a part of the workbook");
        }
    }
    ~Packer() { deflateEnd(&m_z); }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    PackedPiece pack(const TextPiece& piece) {
        if (deflateReset(&m_z) != Z_OK ||
            (!piece.window.empty() &&
             deflateSetDictionary(&m_z, reinterpret_cast<const Bytef*>(piece.window.data()),
                                  static_cast<uInt>(piece.window.size())) != Z_OK)) {
            throw WorkbookError("cannot pack a part of the workbook");
        }
        PackedPiece packed;
        packed.size = piece.text.size();
        packed.crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(piece.text.data()), static_cast<uInt>(piece.text.size())));
        // Packed into a buffer kept for the next piece, which grows when a piece packs badly, and copied out at
        // its own size.
        if (m_out.size() < piece.text.size() / 4 + 1024) {
            m_out.resize(piece.text.size() / 4 + 1024);
        }
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.text.data()));
        m_z.avail_in = static_cast<uInt>(piece.text.size());
        const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
        std::size_t done = 0;
        while (true) {
            m_z.next_out = reinterpret_cast<Bytef*>(m_out.data() + done);
            m_z.avail_out = static_cast<uInt>(m_out.size() - done);
            const int result = deflate(&m_z, flush);
            if (result == Z_STREAM_ERROR || (result == Z_BUF_ERROR && m_z.avail_out != 0)) {
                throw WorkbookError("cannot pack a part of the workbook");
            }
            done = m_out.size() - m_z.avail_out;
            const bool finished = piece.last ? result == Z_STREAM_END : m_z.avail_out != 0;
            if (finished && m_z.avail_in == 0) {
                break;
            }
            m_out.resize(m_out.size() * 2);
        }
        packed.data.assign(m_out.data(), done);
        return packed;
    }

  private:
    z_stream m_z{};
    std::string m_out;
};

}  // namespace

// What the caller's thread and the packing thread share: pieces waiting, pieces packed and not yet collected.
struct DeflatedPart::Stream {
    explicit Stream(int packLevel) : level(packLevel) {}

    const int level;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<TextPiece> waiting;
    std::map<std::size_t, PackedPiece> packed;
    std::vector<std::string> spare;  // text buffers to fill again
    bool stopping = false;
    std::thread worker;

    // The caller's side only.
    std::optional<Packer> ownPacker;
    std::string text;  // the piece being filled
    std::string window;  // the end of the last piece handed over
    std::size_t handed = 0;
    std::size_t collected = 0;
    bool noWorker = false;
    std::exception_ptr failure;  // once a piece has failed, so has the part

    ~Stream() { stop(); }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
    }

    PackedPiece packSafely(std::optional<Packer>& packer, const TextPiece& piece) const {
        try {
            if (!packer) {
                packer.emplace(level);
            }
            return packer->pack(piece);
        } catch (...) {
            PackedPiece failed;
            failed.error = std::current_exception();
            return failed;
        }
    }

    // Packs the first waiting piece with `packer`, outside the lock.
    void packNext(std::unique_lock<std::mutex>& lock, std::optional<Packer>& packer) {
        TextPiece piece = std::move(waiting.front());
        waiting.pop_front();
        lock.unlock();
        PackedPiece result = packSafely(packer, piece);
        lock.lock();
        packed.emplace(piece.index, std::move(result));
        piece.text.clear();
        spare.push_back(std::move(piece.text));
    }

    void work() {
        std::optional<Packer> packer;
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return stopping || !waiting.empty(); });
            if (stopping) {
                return;
            }
            packNext(lock, packer);
            changed.notify_all();
        }
    }

    // Hands the filled piece over. Without a packing thread (a part of one piece, or no thread to be had) the
    // caller packs it.
    void handOver(bool last, DeflatedPart& part) {
        TextPiece piece;
        piece.index = handed;
        piece.last = last;
        piece.text = std::move(text);
        piece.window = std::move(window);
        if (!last) {
            const std::size_t size = std::min(kWindow, piece.text.size());
            window.assign(piece.text, piece.text.size() - size, size);
        }
        std::unique_lock lock(mutex);
        if (!spare.empty()) {
            text = std::move(spare.back());
            spare.pop_back();
        }
        lock.unlock();
        // With room for a caller's piece handed over whole, which runs a little past the size.
        text.reserve(kTextPiece + kTextPiece / 8);
        if (!last && !worker.joinable() && !noWorker) {
            try {
                worker = std::thread([this] { work(); });
            } catch (const std::system_error&) {
                noWorker = true;
            }
        }
        lock.lock();
        waiting.push_back(std::move(piece));
        ++handed;
        changed.notify_all();
        settle(lock, last ? 0 : kPending, part);
    }

    // Collects packed pieces in order, packing waiting ones or waiting for the thread, until no more than
    // `limit` are outstanding.
    void settle(std::unique_lock<std::mutex>& lock, std::size_t limit, DeflatedPart& part) {
        while (true) {
            for (auto it = packed.find(collected); it != packed.end(); it = packed.find(collected)) {
                PackedPiece piece = std::move(it->second);
                packed.erase(it);
                ++collected;
                if (piece.error) {
                    failure = piece.error;
                    std::rethrow_exception(failure);
                }
                keep(part.m_packed, piece.data.data(), piece.data.size());
                part.m_crc = static_cast<std::uint32_t>(crc32_combine(part.m_crc, piece.crc,
                                                                       static_cast<z_off_t>(piece.size)));
            }
            if (handed - collected <= limit) {
                return;
            }
            if (!waiting.empty()) {
                packNext(lock, ownPacker);
            } else {
                changed.wait(lock);
            }
        }
    }
};

DeflatedPart::DeflatedPart(int level) : m_stream(std::make_unique<Stream>(level)) {
    m_crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    m_stream->text.reserve(kTextPiece + kTextPiece / 8);
}

DeflatedPart::~DeflatedPart() = default;
DeflatedPart::DeflatedPart(DeflatedPart&&) noexcept = default;
DeflatedPart& DeflatedPart::operator=(DeflatedPart&&) noexcept = default;

void DeflatedPart::append(std::string_view text) {
    if (!m_stream) {
        throw WorkbookError("a packed part was written to after it was finished");
    }
    Stream& stream = *m_stream;
    if (stream.failure) {
        std::rethrow_exception(stream.failure);
    }
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), kTextPiece - stream.text.size());
        stream.text.append(text.substr(0, n));
        text.remove_prefix(n);
        m_size += n;
        if (stream.text.size() == kTextPiece) {
            stream.handOver(false, *this);
        }
    }
}

void DeflatedPart::appendAndClear(std::string& text) {
    // Small texts join the piece being filled; so do huge ones, which zlib takes in pieces below 4 GB.
    if (!m_stream || m_stream->failure || !m_stream->text.empty() || text.size() < kTextPiece / 2 ||
        text.size() > kLargestPiece) {
        append(text);
        text.clear();
        return;
    }
    // Handed over as it is, and the caller fills a buffer the part is done with.
    Stream& stream = *m_stream;
    m_size += text.size();
    std::swap(stream.text, text);
    stream.handOver(false, *this);
    std::swap(stream.text, text);
    stream.text.clear();
}

void DeflatedPart::finish() {
    if (!m_stream) {
        return;
    }
    if (m_stream->failure) {
        std::rethrow_exception(m_stream->failure);
    }
    m_stream->handOver(true, *this);
    m_stream.reset();
}

Package Package::read(const std::filesystem::path& path, const PackageLimits& limits) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw WorkbookError("the file " + path.string() + " does not exist");
    }
    int code = 0;
    ArchivePtr archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
            throw WorkbookError(path.string() + " is not a workbook (not a zip archive)");
        }
        throw WorkbookError("cannot open " + path.string() + ": " + zipErrorText(code));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
        throw WorkbookError(path.string() + " has too many parts to be a workbook");
    }
    Package package;
    std::set<std::string> names;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            throw WorkbookError(path.string() + " has an unreadable part");
        }
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') {
            continue;  // folder entries carry nothing
        }
        const std::uint64_t size = st.size;
        const std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : size;
        total += size;
        if (size > limits.maxPartSize || total > limits.maxTotalSize ||
            (size > (1u << 20) && size / std::max<std::uint64_t>(compressed, 1) > limits.maxRatio)) {
            throw WorkbookError(path.string() + " unpacks to more than " + limits.holder +
                                " can hold (part " + name + ")");
        }
        std::unique_ptr<zip_file_t, FileCloser> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file) {
            throw WorkbookError(path.string() + ": cannot read part " + name);
        }
        std::string content(size, '\0');
        std::uint64_t done = 0;
        while (done < size) {
            const zip_int64_t got = zip_fread(file.get(), content.data() + done, size - done);
            if (got <= 0) {
                throw WorkbookError(path.string() + ": part " + name + " is damaged");
            }
            done += static_cast<std::uint64_t>(got);
        }
        char extra = 0;
        if (zip_fread(file.get(), &extra, 1) != 0) {
            throw WorkbookError(path.string() + ": part " + name + " is longer than its directory says");
        }
        // Written out again, the second would be refused by the archive library under the output's name.
        if (!names.insert(name).second) {
            throw WorkbookError(path.string() + " is damaged: it holds the part " + name + " twice");
        }
        package.m_parts.push_back({std::move(name), std::move(content), {}, false, 0, 0});
    }
    return package;
}

bool Package::has(const std::string& name) const {
    return std::any_of(m_parts.begin(), m_parts.end(), [&](const Part& p) { return p.name == name; });
}

const std::string& Package::part(const std::string& name) const {
    for (const auto& p : m_parts) {
        if (p.name == name) {
            if (p.isPacked) {
                p.content = unpack(p.packed, p.size);
                p.packed.clear();
                p.isPacked = false;
            }
            return p.content;
        }
    }
    throw WorkbookError("the workbook has no part " + name);
}

void Package::setPart(const std::string& name, std::string content) {
    for (auto& p : m_parts) {
        if (p.name == name) {
            p = Part{name, std::move(content), {}, false, 0, 0};
            return;
        }
    }
    m_parts.push_back({name, std::move(content), {}, false, 0, 0});
}

void Package::setPart(const std::string& name, DeflatedPart content) {
    content.finish();
    Part packed{name, {}, std::move(content.m_packed), true, content.m_crc, content.m_size};
    for (auto& p : m_parts) {
        if (p.name == name) {
            p = std::move(packed);
            return;
        }
    }
    m_parts.push_back(std::move(packed));
}

void Package::removePart(const std::string& name) {
    std::erase_if(m_parts, [&](const Part& p) { return p.name == name; });
}

std::vector<std::string> Package::names() const {
    std::vector<std::string> out;
    for (const auto& p : m_parts) {
        out.push_back(p.name);
    }
    return out;
}

void Package::write(const std::filesystem::path& path) const {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    checkSaveTarget(path);
    removeStaleSaveFiles(folder);
    // The archive library writes by path: into the whole-file write's temporary file, which it replaces
    // with its own finished one; the commit then flushes and renames that.
    std::optional<base::AtomicFile> file;
    try {
        file.emplace(path, base::userFileMode());
    } catch (const base::FileWriteError& e) {
        throw WorkbookError(e.what());
    }
    const std::string temp = file->temporaryPath().string();
    auto fail = [&](const std::string& why) {
        throw WorkbookError("cannot write " + path.string() + ": " + why);
    };
    int code = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_TRUNCATE, &code);
    if (!archive) {
        fail(zipErrorText(code));
    }
    // Kept until the archive is closed, when the library reads them.
    std::vector<std::unique_ptr<PackedSource>> packedSources;
    for (const auto& p : m_parts) {
        zip_source_t* source = nullptr;
        if (p.isPacked) {
            auto state = std::make_unique<PackedSource>();
            state->pieces = &p.packed;
            state->crc = p.crc;
            state->size = p.size;
            for (const auto& piece : p.packed) {
                state->packedSize += piece.size();
            }
            source = zip_source_function(archive, readPacked, state.get());
            packedSources.push_back(std::move(state));
        } else {
            source = zip_source_buffer(archive, p.content.data(), p.content.size(), 0);
        }
        const zip_int64_t index =
            source ? zip_file_add(archive, p.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) {
                zip_source_free(source);
            }
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            fail(why);
        }
        // The fastest deflate level, as DeflatedPart packs: a large sheet packs in a fraction of the time
        // for a somewhat larger file.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800 + 86400, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        fail(why);
    }
    try {
        file->commit();
    } catch (const base::FileWriteError& e) {
        throw WorkbookError(e.what());
    }
}

}  // namespace horalux::workbook

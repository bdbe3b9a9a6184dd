/*
 * Makes textures from image files, encoded bytes and small JSON descriptions, and gives access to
 * their pixels on the CPU. When frames are drawn, an image file is read and decoded at once. When
 * they are not, only its size is read and the path is kept, and DecodePending() fills in the
 * pixels later. The pixel accessors therefore call LoadPixels() before they touch pixels_. Rows
 * are stored bottom first, so pixel (x, y) is at y * width + x.
 */
#include "platform/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/data/json_file.h"
#include "platform/render/render_system.h"

namespace redline {
namespace {

std::shared_ptr<Texture2D> Solid(const char* name, Color color) {
    auto t = std::make_shared<Texture2D>(4, 4, false);
    t->name = name;
    t->Fill(color);
    return t;
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file, std::string& error) {
    return Texture2D::LoadFile(file, error);
}

std::shared_ptr<Texture> Texture::FindBuiltin(std::string_view name) {
    return Texture2D::FindBuiltin(name);
}

std::shared_ptr<Texture2D> Texture2D::FindBuiltin(std::string_view name) {
    // All three are made on the first call, whatever the name, and then shared by every caller:
    // filling or editing one changes it everywhere it is used.
    static const std::shared_ptr<Texture2D> white = Solid("White", Color::White());
    static const std::shared_ptr<Texture2D> black = Solid("Black", Color::Black());
    static const std::shared_ptr<Texture2D> gray = Solid("Gray", Color::Gray());
    if (name == "White") return white;
    if (name == "Black") return black;
    if (name == "Gray") return gray;
    return nullptr;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    return FindBuiltin("White");
}
std::shared_ptr<Texture2D> Texture2D::Black() {
    return FindBuiltin("Black");
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file,
                                               std::string& error) {
    if (!RenderSystem::FramesDrawn()) {
        // Nobody will see it: read the size from the file's header and leave the pixels there.
        int w = 0, h = 0, channels = 0;
        if (!stbi_info(file.string().c_str(), &w, &h, &channels)) {
            error = file.string() + ": not a readable image (" + stbi_failure_reason() + ")";
            return nullptr;
        }
        // The same limit as in Decode(). The constructor clamps to 8192, so a larger image would
        // otherwise report a size that differs from its file's.
        if (w > 8192 || h > 8192) {
            error = file.string() + ": image is larger than 8192 pixels";
            return nullptr;
        }
        std::shared_ptr<Texture2D> texture(new Texture2D(Measured{}, w, h, file));
        texture->name = file.stem().string();
        return texture;
    }
    return LoadFileNow(file, error);
}

std::shared_ptr<Texture2D> Texture2D::LoadFileNow(const std::filesystem::path& file,
                                                  std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        // Keeps only the bytes actually read, so a short read does not hand trailing zeros to the
        // decoder. An empty file skips this block and is refused by Decode().
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    auto texture = Decode(bytes, error);
    if (!texture) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    texture->name = file.stem().string();
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> bytes, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Files store the top row first; our row 0 is the bottom row, as OpenGL samples it.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for four channels whatever the file holds, so the copy below can step by 4
    // bytes per pixel; channels receives the file's own count and is not used.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // Must come before the texture is made: the constructor clamps each side to 8192, so pixels_
    // would be smaller than n and the copy loop would write past its end.
    if (w > 8192 || h > 8192) {
        stbi_image_free(data);
        error = "image is larger than 8192 pixels";
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h);
    std::vector<Color32>& pixels = texture->pixels_;
    const size_t n = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < n; ++i)
        pixels[i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
    stbi_image_free(data);
    texture->Touch();
    return texture;
}

// pixels_ is sized from the clamped width_ and height_, which the base class has already set, not
// from the arguments. A 0 x 5 request becomes 1 x 5 with five transparent pixels.
Texture2D::Texture2D(int width, int height, bool mipmaps)
    : Texture(std::clamp(width, 1, 8192), std::clamp(height, 1, 8192)),
      pixels_(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0}),
      mipmaps_(mipmaps) {}

// Leaves pixels_ empty and keeps the path, so the size can be asked for without decoding anything.
Texture2D::Texture2D(Measured, int width, int height, std::filesystem::path file)
    : Texture(std::clamp(width, 1, 8192), std::clamp(height, 1, 8192)),
      pendingFile_(std::move(file)),
      mipmaps_(true) {}

// Const so that plain reads such as GetPixel32() can bring the pixels in.
void Texture2D::DecodePending() const {
    const std::filesystem::path file = std::move(pendingFile_);
    // A moved-from path has no guaranteed content, so it is cleared explicitly. A failed decode is
    // thus not tried again from this path.
    pendingFile_.clear();
    std::string error;
    // LoadFile() would not do here: while no frames are drawn it returns another texture with only
    // a size and no pixels.
    std::shared_ptr<Texture2D> decoded = LoadFileNow(file, error);
    // The size was already given out, so a file that has since changed size is refused rather than
    // resizing the texture.
    if (decoded && decoded->width_ == width_ && decoded->height_ == height_) {
        pixels_ = std::move(decoded->pixels_);
        return;
    }
    Log::Error("Texture \"" + name + "\": " +
               (decoded ? file.string() + " changed size since it was read" : error));
    // Transparent pixels in the promised size keep the accessors' indexing within range after a
    // failure.
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    LoadPixels();
    // Reads outside the image return the nearest edge pixel, while SetPixel32() ignores writes
    // outside it.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color color) {
    SetPixel32(x, y, color.ToColor32());
}

// Does not call Touch(), unlike SetPixels32() and Fill().
void Texture2D::SetPixel32(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    LoadPixels();
    pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    // Loading comes first because pixels_ is empty while a file is pending, and the size
    // comparison would then refuse a correct span.
    LoadPixels();
    if (pixels.size() != pixels_.size()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    Touch();
    return true;
}

void Texture2D::Fill(Color color) {
    LoadPixels();
    std::fill(pixels_.begin(), pixels_.end(), color.ToColor32());
    Touch();
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture(std::clamp(width, 1, 8192), std::clamp(height, 1, 8192)),
      depth_(depth <= 0 ? 0 : (depth <= 16 ? 16 : 24)),
      format_(format) {
    wrapMode = TextureWrapMode::Clamp;
}

std::shared_ptr<RenderTexture> RenderTexture::LoadFile(const std::filesystem::path& file,
                                                       std::string& error) {
    nlohmann::json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    if (!data.is_object()) {
        error = file.string() + ": not a JSON object";
        return nullptr;
    }
    // A missing key takes the fallback and succeeds; a key that is present but not readable as an
    // integer fails. An empty object therefore gives 256 x 256 with depth 16.
    auto size = [&](const char* key, int fallback, int& out) {
        if (!data.contains(key)) {
            out = fallback;
            return true;
        }
        auto n = JsonInt(data[key]);
        if (n) out = *n;
        return n.has_value();
    };
    int width = 0, height = 0, depth = 0;
    if (!size("width", 256, width) || !size("height", 256, height) || !size("depth", 16, depth) ||
        width < 1 || height < 1 || width > 8192 || height > 8192) {
        error = file.string() +
                ": \"width\" and \"height\" must be whole numbers of pixels "
                "from 1 to 8192, \"depth\" 0, 16 or 24";
        return nullptr;
    }
    // Checked here because the constructor would quietly round a depth of 20 to 24.
    if (depth != 0 && depth != 16 && depth != 24) {
        error = file.string() + ": \"depth\" must be 0, 16 or 24";
        return nullptr;
    }
    // Unknown keys are refused so that a misspelt "width" is reported instead of silently becoming
    // 256.
    for (const auto& [key, value] : data.items())
        if (key != "width" && key != "height" && key != "depth") {
            error = file.string() + ": unknown key \"" + key + "\"";
            return nullptr;
        }
    auto texture = std::make_shared<RenderTexture>(width, height, depth);
    texture->name = file.stem().string();
    return texture;
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

// Drops the GPU resource along with the flag; size, depth and format stay, so Create() can follow.
void RenderTexture::Release() {
    created_ = false;
    gpu.reset();
}

}  // namespace redline

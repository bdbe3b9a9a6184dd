#pragma once
// Textures: images read from PNG files or made in code (Texture2D), and images the renderer draws
// into (RenderTexture). Pixels live on the CPU side; the renderer uploads them when drawn. An
// image file read where nothing is drawn (a headless run) is only measured: its pixels are
// decoded the first time something asks for them.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/render/gpu_resource.h"

namespace redline {

REDLINE_ENUM(FilterMode, Point, Bilinear, Trilinear)
REDLINE_ENUM(TextureWrapMode, Repeat, Clamp)

class Texture : public Asset {
public:
    static constexpr std::string_view kAssetType = "Texture";
    static constexpr std::string_view kExtensions = ".png .jpg .tga";
    /// Loads an image file as a Texture2D.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file, std::string& error);
    /// "White", "Black" and "Gray": 4 x 4 textures of one colour.
    static std::shared_ptr<Texture> FindBuiltin(std::string_view name);

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int Width() const { return width_; }
    int Height() const { return height_; }
    virtual bool IsRenderTexture() const { return false; }
    /// Grows whenever the pixels or the sampling settings must be uploaded again.
    uint64_t Version() const { return version_; }

    mutable std::unique_ptr<GpuResource> gpu;

protected:
    Texture(int width, int height) : width_(width), height_(height) {}
    void Touch() { ++version_; }
    int width_;
    int height_;

private:
    uint64_t version_ = 1;
};

class Texture2D : public Texture {
public:
    static constexpr std::string_view kAssetType = "Texture2D";
    static constexpr std::string_view kExtensions = ".png .jpg .tga";
    /// Reads an image file; its pixels wait until first asked for where no frames are drawn.
    static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file,
                                               std::string& error);
    /// Reads an encoded image (PNG, JPEG, TGA) from memory; null with `error` when it cannot.
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, std::string& error);
    static std::shared_ptr<Texture2D> FindBuiltin(std::string_view name);
    static std::shared_ptr<Texture2D> White();
    static std::shared_ptr<Texture2D> Black();

    /// A width x height texture of transparent black; sizes are clamped to 1..8192.
    Texture2D(int width, int height, bool mipmaps = true);

    /// Row 0 is the bottom row of the image.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    /// Writes one pixel; out-of-range coordinates are ignored. Call Apply() to upload.
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);
    /// Replaces every pixel (bottom row first); false when the count is not width x height.
    bool SetPixels32(std::span<const Color32> pixels);
    void Fill(Color color);
    std::span<const Color32> Pixels32() const {
        LoadPixels();
        return pixels_;
    }
    /// Marks the pixels changed so the renderer uploads them before the next draw.
    void Apply() { Touch(); }
    bool HasMipmaps() const { return mipmaps_; }
    /// Whether the pixels are still in the file (read with their size only, not decoded yet).
    bool PixelsPending() const { return !pendingFile_.empty(); }

private:
    struct Measured {};
    /// Reads and decodes an image file at once.
    static std::shared_ptr<Texture2D> LoadFileNow(const std::filesystem::path& file,
                                                  std::string& error);
    /// A width x height texture whose pixels are decoded from `file` when first asked for.
    Texture2D(Measured, int width, int height, std::filesystem::path file);
    /// Decodes the pending file, if any; transparent black (with a log line) when it no longer
    /// reads as the image it was measured as.
    void LoadPixels() const {
        if (!pendingFile_.empty()) DecodePending();
    }
    void DecodePending() const;

    mutable std::vector<Color32> pixels_;
    mutable std::filesystem::path pendingFile_;
    bool mipmaps_;
};

REDLINE_ENUM(RenderTextureFormat, RGBA8, RGBA16F)

/// An image cameras draw into (Camera::targetTexture) and materials sample. Scenes name one by a
/// file (*.rendertexture, JSON): {"width": 512, "height": 512, "depth": 16}; every camera and
/// material that names the same file shares the one image.
class RenderTexture : public Texture {
public:
    static constexpr std::string_view kAssetType = "RenderTexture";
    static constexpr std::string_view kExtensions = ".rendertexture";
    static std::shared_ptr<RenderTexture> LoadFile(const std::filesystem::path& file,
                                                   std::string& error);
    static std::shared_ptr<RenderTexture> FindBuiltin(std::string_view) { return nullptr; }

    /// `depth` is the depth buffer's bits: 0 (none), 16 or 24.
    RenderTexture(int width, int height, int depth = 16,
                  RenderTextureFormat format = RenderTextureFormat::RGBA8);

    bool IsRenderTexture() const override { return true; }
    int Depth() const { return depth_; }
    RenderTextureFormat Format() const { return format_; }
    /// Sizes are powers of two (reflections mark this; it only documents intent here).
    bool isPowerOfTwo = false;

    /// Makes the device images now rather than at the first draw; true when done or without a
    /// device.
    bool Create();
    /// Frees the device images; they are made again when next drawn into.
    void Release();
    bool IsCreated() const { return created_; }

private:
    int depth_;
    RenderTextureFormat format_;
    bool created_ = false;
};

}  // namespace redline

#pragma once
// The device-side copy of a mesh, texture or shader. The asset owns it; the renderer makes it when
// the asset is first drawn and remakes it when the asset changed or the GL context is new.

#include <cstdint>

namespace redline {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    /// The GL context generation it was made in (see gl/gl_handle.h).
    uint64_t context = 0;
    /// The asset's version it holds.
    uint64_t version = 0;
};

}  // namespace redline

#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace platform {

// Movable global memory: blocks named by a handle, locked to get their address.
// The handle table keeps a lock count per block; the memory never actually
// moves here, but callers only use an address between a lock and its unlock.
using HGLOBAL = std::uintptr_t;  // 0 is no block

constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;

// The largest block the table hands out; a request above it fails (returns 0)
// instead of trying to take gigabytes for a number read from a file.
constexpr std::size_t kGlobalAllocLimit = std::size_t(64) << 20;

// A new block of size bytes (zero-filled with GMEM_ZEROINIT); 0 when size is 0,
// above kGlobalAllocLimit or memory is short.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t size);
// The block's address, and one more lock; nullptr for an unknown handle.
void* GlobalLock(HGLOBAL h);
// One lock less; true while the block stays locked.
bool GlobalUnlock(HGLOBAL h);
// The allocated size; 0 for an unknown handle.
std::size_t GlobalSize(HGLOBAL h);
// The block's lock count; 0 for an unknown handle.
unsigned GlobalLockCount(HGLOBAL h);
// Frees the block; returns 0 on success, the handle itself when unknown.
HGLOBAL GlobalFree(HGLOBAL h);

// A block holding a copy of bytes; 0 when bytes is empty.
HGLOBAL GlobalFromBytes(const QByteArray& bytes);
// The whole block as bytes (empty for an unknown handle).
QByteArray GlobalBytes(HGLOBAL h);

// Upper-cases length UTF-16 units in place, the same in every locale; returns length.
std::size_t CharUpperBuffW(char16_t* text, std::size_t length);
// The same rule on a whole string.
QString UpperCaseInvariant(const QString& text);

}  // namespace platform

#include "platform/printer/globalmem.h"

#include <QByteArray>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace platform {
namespace {

struct Block {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  unsigned locks = 0;
};

struct Table {
  std::mutex mutex;
  std::map<HGLOBAL, Block> blocks;
  HGLOBAL next = 0x10;  // handles never look like small numbers or addresses
};

// Never destroyed: the program's printer object, itself a static, frees its
// block at exit, possibly after a static table would already be gone.
Table& table() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned flags, std::size_t size) {
  if (size == 0 || size > kGlobalAllocLimit) return 0;
  Block b;
  b.data.reset(new (std::nothrow) char[size]);
  if (!b.data) return 0;
  b.size = size;
  // Blocks are always zeroed: handing out stale heap bytes helps no caller.
  (void)flags;
  std::memset(b.data.get(), 0, size);
  Table& t = table();
  std::lock_guard lock(t.mutex);
  const HGLOBAL h = t.next;
  t.next += 0x10;
  t.blocks.emplace(h, std::move(b));
  return h;
}

void* GlobalLock(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(h);
  if (it == t.blocks.end()) return nullptr;
  ++it->second.locks;
  return it->second.data.get();
}

bool GlobalUnlock(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(h);
  if (it == t.blocks.end() || it->second.locks == 0) return false;
  return --it->second.locks > 0;
}

std::size_t GlobalSize(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(h);
  return it == t.blocks.end() ? 0 : it->second.size;
}

unsigned GlobalLockCount(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(h);
  return it == t.blocks.end() ? 0 : it->second.locks;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.blocks.erase(h) ? 0 : h;
}

HGLOBAL GlobalFromBytes(const QByteArray& bytes) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::size_t(bytes.size()));
  if (!h) return 0;
  std::memcpy(GlobalLock(h), bytes.constData(), std::size_t(bytes.size()));
  GlobalUnlock(h);
  return h;
}

QByteArray GlobalBytes(HGLOBAL h) {
  const std::size_t size = GlobalSize(h);
  const void* p = GlobalLock(h);
  if (!p) return {};
  QByteArray out(static_cast<const char*>(p), qsizetype(size));
  GlobalUnlock(h);
  return out;
}

std::size_t CharUpperBuffW(char16_t* text, std::size_t length) {
  if (!text) return 0;
  // QString::toUpper uses the Unicode tables, never the locale (no Turkish
  // dotted-i rule), which is what a printer-name comparison needs. Units whose
  // upper case is longer than one unit (such as ß) stay as they are, so the
  // length never changes.
  for (std::size_t i = 0; i < length; ++i) {
    const QString one = QString(QChar(text[i])).toUpper();
    if (one.size() == 1) text[i] = one[0].unicode();
  }
  return length;
}

QString UpperCaseInvariant(const QString& text) {
  QString copy = text;
  copy.detach();
  CharUpperBuffW(reinterpret_cast<char16_t*>(copy.data()), std::size_t(copy.size()));
  return copy;
}

}  // namespace platform

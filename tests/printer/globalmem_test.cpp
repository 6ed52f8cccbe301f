/*
 * Checks the Windows-style global-memory calls: blocks come zeroed, keep one address while locked,
 * and count locks without going negative; zero and oversized requests fail; upper-casing ignores
 * the locale.
 */
#include "platform/printer/globalmem.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace platform;

TEST(GlobalMemory, BlocksAreZeroedAndCountTheirLocks) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 300);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalSize(h), 300u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(h), p);  // the address stays while the block lives
  EXPECT_EQ(GlobalLockCount(h), 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // never below zero
  // GlobalFree gives 0 on success; freeing the dead handle again hands the handle back as failure.
  EXPECT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
}

TEST(GlobalMemory, RefusesEmptyAndAbsurdSizes) {
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, std::size_t(0xFFFFFFFFu)), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, kGlobalAllocLimit + 1), 0u);
}

TEST(CharUpper, IsTheSameInEveryLocale) {
  std::setlocale(LC_ALL, "tr_TR.UTF-8");
  std::u16string text = u"epson ıi ß l800 ç";
  EXPECT_EQ(CharUpperBuffW(text.data(), text.size()), text.size());
  EXPECT_EQ(text, u"EPSON II ß L800 Ç");
  EXPECT_EQ(UpperCaseInvariant("raveltpdf-roll"), "RAVELTPDF-ROLL");
  std::setlocale(LC_ALL, "C");
}

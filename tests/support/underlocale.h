#pragma once

// Runs some tests of this test program again in a child process under
// another locale, for what the computer's decimal separator changes. The
// tests it runs are disabled in the normal run and named by filter; all
// of them, tests in number, must pass.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace testsupport {

inline void ExpectPassUnderLocale(const QString& locale, const QString& filter, int tests = 1) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", locale);
  env.insert("LANG", locale);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=" + filter, "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] %1 test").arg(tests))) << out.toStdString();
}

}  // namespace testsupport

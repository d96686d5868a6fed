// Helpers of the fuzz harnesses: each harness defines LLVMFuzzerTestOneInput (one input, any bytes) and may
// define LLVMFuzzerInitialize. A harness returns normally when the reader accepts or rejects its input in
// the documented way; anything else (a crash, a sanitizer report, an unexpected exception, a failed check)
// is a finding.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// The process's QCoreApplication, created on the first call (readers use Qt's application paths and
// codecs).
void EnsureApplication();

inline QByteArray Bytes(const uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of the harness, emptied of files on each call; path of its file name.
QString ScratchFile(const QString& name);

// Writes bytes to a scratch file and returns its path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

// Stops the run with a message: a broken promise of the reader.
[[noreturn]] void Fail(const char* what);

}  // namespace fuzzsupport

// The check of a harness: aborts (a finding) when the condition does not hold.
#define FUZZ_CHECK(cond)                                      \
  do {                                                        \
    if (!(cond)) ::fuzzsupport::Fail("check failed: " #cond); \
  } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

// Text and number routines on any text (lone surrogates included): escaped texts read back, the cutting
// routines stay inside the text, number lists stay inside their arrays, and a number that reads is written
// so that it reads back the same.
#include <array>
#include <cmath>
#include <span>

#include "FuzzSupport.h"
#include "uHelpers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  // UTF-16 code units as they come, so that unpaired surrogates reach the routines too.
  const QString text(reinterpret_cast<const QChar*>(data + 1), qsizetype((size - 1) / 2));

  const QChar escapes[] = {u'%', u'\\', u'&'};
  const QChar esc = escapes[mode % 3];
  TSysCharSet keep = MakeCharSet(u",;");
  keep.reset(esc.unicode());
  FUZZ_CHECK(UnescapeString(EscapeString(text, esc, keep, MakeCharSet(u"\"/<>")), esc) == text);
  (void)UnescapeString(text, esc);

  QString s = text;
  const QString token = ExtractToken(s, u',', mode % 5);
  FUZZ_CHECK(token.size() + s.size() <= text.size());
  s = text;
  (void)ExtractUpToDelimiters(s, u";=");
  s = text;
  (void)ExtractQuoted(s);
  s = text;
  QString line;
  while (ExtractLine(s, line)) {
  }
  s = text;
  (void)ExtractIdentifier(s);
  s = text;
  (void)SplitAtLastChar(s, u'.');
  (void)DequoteText(text);
  (void)NormalizeSeparators(text, u";, ", mode & 1);
  (void)IndexOfToken(text, QStringLiteral("a"), u";,", false);
  (void)SplitCommaText(text);
  (void)CommaTextToFloatVarArray(text);
  (void)URLEncodeUTF8(text);
  (void)WideTextToUTF8(text);

  // Guard slots on both sides of a 13-slot monthly array must never change.
  std::array<long double, 15> guarded;
  guarded.fill(-777);
  const std::span<long double> months(guarded.data() + 1, 13);
  (void)ParseFloatList(text, mode % 15 - 1, months, 0, mode & 2);
  try {
    (void)ParseFloatListFrom(text, mode % 16 - 1, months, mode & 4, true);
  } catch (const EAbort&) {
  }
  FUZZ_CHECK(guarded.front() == -777 && guarded.back() == -777);

  long double v = 0;
  if (TryStrToFloatDot(text, v) && std::isfinite(v)) {
    long double back = 0;
    FUZZ_CHECK(TryStrToFloatDot(FloatToStrDot(v), back));
    FUZZ_CHECK(FloatToStrDot(back) == FloatToStrDot(v));
  }
  return 0;
}

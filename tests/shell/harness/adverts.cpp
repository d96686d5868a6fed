// The advert file and the view counts: the bytes before the first NUL are the program folder's advert file,
// the rest the user's count file (a missing NUL: no count file). Loading either loads the adverts or
// leaves the table empty with a reason; the next advert is one that matches the filter, and the count file
// then starts with the advert version and holds the advert's count, at least 1.
#include <QFile>

#include "../ShellTestFolders.h"
#include "FuzzSupport.h"
#include "uAdverts.h"

namespace {

ShellTestFolders* folders = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  folders = new ShellTestFolders;  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzzsupport::Bytes(data, size);
  const qsizetype split = bytes.indexOf('\0');
  const QString adverts = folders->program + TAdverts::kAdvertFile;
  const QString counts = folders->userFolder() + TAdverts::kCountFile;
  ShellTestFolders::write(adverts, split < 0 ? bytes : bytes.left(split));
  QFile::remove(counts);
  if (split >= 0) ShellTestFolders::write(counts, bytes.mid(split + 1));

  TAdverts ads;
  if (!ads.LoadAdverts().isEmpty()) FUZZ_CHECK(ads.taMatAdverts().totalRecordCount() == 0);
  const QString version = ads.GetAdvertVersion();
  TAdvertElement wall;
  wall.kind = TAdvertElement::Construction;
  wall.isWall = wall.againstOutside = true;
  TAdvertElement roof;
  roof.kind = TAdvertElement::Construction;
  roof.isRoof = roof.slantedRoof = true;
  TAdvertText text;
  for (const TAdvertElement& e : {wall, roof}) {
    QString filter;
    const bool any = ads.IsAdvertAndGetFilter(e, filter);
    const int id = ads.GetNextAdvertID(filter);
    FUZZ_CHECK(any || id < 0);
    QStringList lines = QString::fromUtf8(ShellTestFolders::read(counts)).split(u'\n');
    for (QString& line : lines) line = line.trimmed();
    FUZZ_CHECK(lines.value(0) == QStringLiteral("version=") + version);
    if (id >= 0) {
      bool counted = false;
      for (const QString& line : lines)
        if (line.section(u'=', 0, 0) == QString::number(id)) counted = line.section(u'=', 1).toInt() >= 1;
      FUZZ_CHECK(counted);
    }
    (void)ads.ShowAdvert(e, int(size % 4), text);
  }
  return 0;
}

#pragma once

#include <QString>

namespace testsupport {

// The program folder of the build (bin/, with the shipped data), overridable by VITREL_PROGRAM_DIR.
QString programDir();

// tests/fixtures/ in the source tree.
QString fixturesDir();

}  // namespace testsupport

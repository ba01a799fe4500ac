#pragma once
// Where the game binary under test and the source tree are. Kept out of every test's compile
// line (only Paths.cpp knows them), so test objects stay the same in any checkout and the
// compiler cache can reuse them in a fresh clone.
namespace testsupport {

const char* KwimboBinary();
const char* SourceDir();

} // namespace testsupport

# Writes OUTPUT, a C++ file holding every sweep/suite/*.txt as bytes (cmake -P script).
file(GLOB files RELATIVE ${SUITE_DIR} ${SUITE_DIR}/*.txt)
list(SORT files)
set(body "")
foreach(name ${files})
  file(READ ${SUITE_DIR}/${name} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(APPEND body "const char k_${id}[] = {${bytes} 0};\n")
  list(APPEND entries "{\"${name}\", std::string_view(k_${id}, ${size})}")
endforeach()
list(JOIN entries ",\n      " entryText)
file(WRITE ${OUTPUT}.new "// Generated from sweep/suite/*.txt by EmbedSuite.cmake; do not edit.
#include \"signal/SuiteTexts.h\"

namespace varnock::sweep {
namespace {
${body}}  // namespace

const std::vector<TSuiteFile>& SuiteFiles() {
  static const std::vector<TSuiteFile> files{
      ${entryText}};
  return files;
}

}  // namespace varnock::sweep
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

# Writes the self-contained page: the template with the style, the page's script and the
# worker's code (the WebAssembly module's .js, the .wasm inside it, then worker.js) put
# in place of @STYLE@, @PAGE@ and @WORKER@.
#   cmake -DTEMPLATE=... -DSTYLE=... -DPAGE=... -DMODULE=... -DWORKER=... -DOUTPUT=... -P Inline.cmake

foreach(var TEMPLATE STYLE PAGE MODULE WORKER OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Inline.cmake: ${var} not given")
  endif()
endforeach()

# A script element ends at the first "</script" in it, whatever the script means; in a
# string or a regular expression "<\/script" reads the same.
function(read_script path out)
  file(READ "${path}" text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${STYLE}" STYLE)
read_script("${PAGE}" PAGE)
read_script("${MODULE}" module)
read_script("${WORKER}" worker)
set(WORKER "${module}\n${worker}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)

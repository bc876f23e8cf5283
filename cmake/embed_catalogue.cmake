# Writes the C++ source that holds the explorer's catalogues (src/explore/words/*.json) as they
# are, for catalogue_sources() (src/explore/catalogue.h). Run as a script:
#   cmake -DOUTPUT=catalogue_sources.cpp "-DWORDS=en.json;ro.json" -P embed_catalogue.cmake
# Each file goes into a raw string literal whose delimiter cannot stand in JSON text outside a
# string, and is refused if it stands inside one.

set(delimiter "repr_words")
set(entries "")
foreach(file IN LISTS WORDS)
  get_filename_component(language "${file}" NAME_WE)
  file(READ "${file}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds \")${delimiter}\"\", which ends the raw string it is put in")
  endif()
  string(APPEND entries "    {\"${language}\", R\"${delimiter}(${text})${delimiter}\"},\n")
endforeach()

file(WRITE "${OUTPUT}"
     "// Written by cmake/embed_catalogue.cmake from src/explore/words/: edit those files instead.\n"
     "\n"
     "#include \"explore/catalogue.h\"\n"
     "\n"
     "namespace repr {\n"
     "\n"
     "namespace {\n"
     "\n"
     "constexpr CatalogueSource sources[] = {\n"
     "${entries}"
     "};\n"
     "\n"
     "}  // namespace\n"
     "\n"
     "std::span<const CatalogueSource> catalogue_sources() {\n"
     "  return sources;\n"
     "}\n"
     "\n"
     "}  // namespace repr\n")

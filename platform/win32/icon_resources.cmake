# Writes the resource script fragment for the program file's icon: one icon group (number 1)
# and one icon resource per image of program.ico, each image copied byte for byte.
#   cmake -DICO=assets/program.ico -DOUT=program_icon.rc -DFIRST_ID=30001 -P icon_resources.cmake
# windres's ICON statement would number the images itself and copy the file's planes and bit
# count of 0 into the group, so the group and the images are written out as raw resources.
cmake_minimum_required(VERSION 3.25)

foreach(v ICO OUT FIRST_ID)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "icon_resources.cmake: -D${v}=... is missing")
  endif()
endforeach()

# Little-endian unsigned field of `size` bytes at `offset` (an expression such as "102 + 14").
function(read_le var offset size)
  math(EXPR offset "${offset}")
  file(READ "${ICO}" hex OFFSET ${offset} LIMIT ${size} HEX)
  string(LENGTH "${hex}" n)
  math(EXPR want "${size} * 2")
  if(NOT n EQUAL want)
    message(FATAL_ERROR "${ICO}: ends before byte ${offset} + ${size}")
  endif()
  string(REGEX MATCHALL ".." bytes "${hex}")
  list(REVERSE bytes)
  string(JOIN "" be ${bytes})
  math(EXPR value "0x${be}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()

# Bytes as comma-separated 16-bit words (little-endian pairs), sixteen to a line.
function(hex_words var hex)
  string(REGEX REPLACE "(..)(..)" "0x\\2\\1, " words "${hex}")
  string(REPEAT "0x...., " 16 line)  # CMake's regular expressions know no {n}
  string(REGEX REPLACE "(${line})" "\\1\n    " words "${words}")
  string(REGEX REPLACE ", *\n? *$" "" words "${words}")
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

file(SIZE "${ICO}" file_size)
read_le(reserved 0 2)
read_le(type 2 2)
read_le(count 4 2)
if(NOT reserved EQUAL 0 OR NOT type EQUAL 1 OR count LESS 1)
  message(FATAL_ERROR "${ICO}: not an icon file (reserved ${reserved}, type ${type}, count ${count})")
endif()

set(images "")
set(group "0x0000, 0x0001, ${count}")
math(EXPR expect_offset "6 + 16 * ${count}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  math(EXPR entry "6 + 16 * ${i}")
  math(EXPR id "${FIRST_ID} + ${i}")
  read_le(width "${entry}" 1)
  read_le(height "${entry} + 1" 1)
  read_le(colours "${entry} + 2" 1)
  read_le(length "${entry} + 8" 4)
  read_le(offset "${entry} + 12" 4)
  if(NOT offset EQUAL expect_offset)
    message(FATAL_ERROR "${ICO}: image ${i} at offset ${offset}, want ${expect_offset} (images follow each other without gaps)")
  endif()
  math(EXPR end "${offset} + ${length}")
  if(end GREATER file_size OR NOT length GREATER 40)
    message(FATAL_ERROR "${ICO}: image ${i} of ${length} bytes at ${offset} does not fit a file of ${file_size} bytes")
  endif()
  math(EXPR odd "${length} % 2")
  if(odd)
    message(FATAL_ERROR "${ICO}: image ${i} has an odd length ${length}; the resource is written in 16-bit words")
  endif()
  # The directory's planes and bit count may be 0; the group carries the image header's own.
  read_le(planes "${offset} + 12" 2)
  read_le(bits "${offset} + 14" 2)

  file(READ "${ICO}" hex OFFSET ${offset} LIMIT ${length} HEX)
  hex_words(words "${hex}")
  string(APPEND images "${id} 3\n{\n    ${words}\n}\n\n")

  math(EXPR w_h "${width} + 256 * ${height}")
  math(EXPR len_lo "${length} % 65536")
  math(EXPR len_hi "${length} / 65536")
  string(APPEND group ",\n    ${w_h}, ${colours}, ${planes}, ${bits}, ${len_lo}, ${len_hi}, ${id}")
  set(expect_offset ${end})
endforeach()

file(WRITE "${OUT}"
"// Generated from ${ICO} by icon_resources.cmake; do not edit.
LANGUAGE 0, 0

${images}// Icon group: reserved, type 1, count; then per image width | height << 8,
// colour count (reserved 0 in the high byte), planes, bit count, length (low, high word), id.
1 14
{
    ${group}
}
")

# Mends the .ttl files that JUCE 7.0.5's juce_lv2_helper writes into the LV2 bundle after the
# link (writeDspTtl in juce_LV2_Client.cpp). What JUCE gets wrong, and why it matters:
#  - A choice parameter's scale points carry normalised values (0, 0.5, 1) while the
#    parameter's range is in plain units (0 to 2): a host that offers the points sets the
#    wrong choice. Each point gets the plain value of its choice instead.
#  - The plug-in's only class is lv2:Plugin, so hosts cannot list it with the compressors.
#  - The empty company web site and e-mail become <>, which a Turtle reader resolves to the
#    .ttl file's own address. They are left out, and the plug-in's homepage is given.
#  - No parameter has a unit, so hosts show bare numbers. Every continuous parameter of this
#    plug-in is a level or a gain in decibels; only the choices have scale points.
#  - The plug-in's single program, which has no name, becomes a preset named "" in
#    manifest.ttl: hosts list it as a blank entry that changes nothing. It is left out.
# Each mend checks that JUCE wrote what it expects and stops the build otherwise, so a
# different JUCE cannot pass through unmended.
#
#   cmake -DBUNDLE=<Torvo-One.lv2> -DHOMEPAGE=<uri> -P MendLV2Turtle.cmake

foreach(var BUNDLE HOMEPAGE)
    if(NOT ${var})
        message(FATAL_ERROR "MendLV2Turtle.cmake needs -D${var}=...")
    endif()
endforeach()

# Replaces the one occurrence of `old` in the named variable; anything else is an error.
function(torvo_replace_once var old new)
    string(FIND "${${var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "JUCE's .ttl no longer contains '${old}': check the LV2 mends")
    endif()
    string(LENGTH "${old}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${${var}}" 0 ${at} head)
    string(SUBSTRING "${${var}}" ${after} -1 tail)
    string(FIND "${tail}" "${old}" again)
    if(NOT again EQUAL -1)
        message(FATAL_ERROR "JUCE's .ttl contains '${old}' more than once: check the LV2 mends")
    endif()
    set(${var} "${head}${new}${tail}" PARENT_SCOPE)
endfunction()

# The n scale points of a choice run from index 0 to n-1 in JUCE's order; the point at index
# i stands for the plain value minimum + i * (maximum - minimum) / (n - 1).
function(torvo_mend_scale_points var)
    set(block "${${var}}")
    string(REGEX MATCH "lv2:minimum ([^ \t\n]+)" unused "${block}")
    set(minimum "${CMAKE_MATCH_1}")
    string(REGEX MATCH "lv2:maximum ([^ \t\n]+)" unused "${block}")
    set(maximum "${CMAKE_MATCH_1}")
    if(NOT minimum MATCHES "^-?[0-9]+$" OR NOT maximum MATCHES "^-?[0-9]+$")
        message(FATAL_ERROR "a parameter with scale points has a range that is not whole numbers:\n${block}")
    endif()

    string(REGEX MATCHALL "rdf:value " points "${block}")
    list(LENGTH points count)
    math(EXPR span "${maximum} - ${minimum}")
    math(EXPR last "${count} - 1")
    math(EXPR remainder "${span} % ${last}")
    if(NOT remainder EQUAL 0)
        message(FATAL_ERROR "${count} scale points do not divide the range ${minimum} to ${maximum}")
    endif()

    set(mended "")
    foreach(i RANGE ${last})
        string(FIND "${block}" "rdf:value " at)
        math(EXPR value_at "${at} + 10")
        string(SUBSTRING "${block}" 0 ${value_at} head)
        string(SUBSTRING "${block}" ${value_at} -1 block)
        string(REGEX REPLACE "^[^ \t\n]+" "" block "${block}")
        math(EXPR value "${minimum} + ${i} * ${span} / ${last}")
        string(APPEND mended "${head}${value}")
    endforeach()
    set(${var} "${mended}${block}" PARENT_SCOPE)
endfunction()

set(dsp_file "${BUNDLE}/dsp.ttl")
file(READ "${dsp_file}" dsp)

# Statements are separated by a blank line; parameters start with "plug:<ID>\n\ta lv2:Parameter".
set(mended "")
while(NOT dsp STREQUAL "")
    string(FIND "${dsp}" "\n\n" end)
    if(end EQUAL -1)
        set(statement "${dsp}")
        set(dsp "")
    else()
        math(EXPR end "${end} + 2")
        string(SUBSTRING "${dsp}" 0 ${end} statement)
        string(SUBSTRING "${dsp}" ${end} -1 dsp)
    endif()

    if(statement MATCHES "^plug:[^\n]*\n\ta lv2:Parameter ;")
        if(statement MATCHES "lv2:scalePoint")
            torvo_mend_scale_points(statement)
        else()
            torvo_replace_once(statement "\trdfs:range atom:Float ;\n"
                                         "\trdfs:range atom:Float ;\n\tunits:unit units:db ;\n")
        endif()
    endif()
    string(APPEND mended "${statement}")
endwhile()
set(dsp "${mended}")

torvo_replace_once(dsp "\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:Plugin , lv2:CompressorPlugin ;\n\tdoap:name")
torvo_replace_once(dsp "\t\tfoaf:homepage <> ;\n" "")
torvo_replace_once(dsp "\t\tfoaf:mbox <> ;\n" "")
torvo_replace_once(dsp "\tdoap:name " "\tdoap:homepage <${HOMEPAGE}> ;\n\tdoap:name ")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(REGEX MATCH "<[^>\n]*:preset1>\n\ta pset:Preset ;\n[^\n]*\n\trdfs:label \"\" ;\n[^\n]*\n\n?" preset "${manifest}")
if(preset STREQUAL "")
    message(FATAL_ERROR "JUCE's manifest.ttl no longer has the unnamed preset: check the LV2 mends")
endif()
torvo_replace_once(manifest "${preset}" "")

foreach(name dsp.ttl manifest.ttl ui.ttl)
    if(name STREQUAL "dsp.ttl")
        set(text "${dsp}")
    elseif(name STREQUAL "manifest.ttl")
        set(text "${manifest}")
    else()
        file(READ "${BUNDLE}/${name}" text)
    endif()
    string(FIND "${text}" "<>" empty)
    if(NOT empty EQUAL -1)
        message(FATAL_ERROR "${name} still has an empty URI <>")
    endif()
endforeach()

file(WRITE "${dsp_file}" "${dsp}")
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}")

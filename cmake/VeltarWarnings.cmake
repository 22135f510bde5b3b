# The warning set of every target of the project. Warnings are errors only on
# request (-DCMAKE_COMPILE_WARNING_AS_ERROR=ON, as the test command and CI
# build): a packager's build with another compiler version must not fail on a
# warning that compiler adds.
function(veltar_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic
        -Wcast-align -Wformat-security -Wundef -Wnon-virtual-dtor -Woverloaded-virtual
        -Wzero-as-null-pointer-constant -Wsuggest-override -Wshadow)
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT)
endfunction()

# The stricter set for the code that handles bytes from the line.
function(veltar_strict_conversions target)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()

# The web page: base2.js, compiled by Emscripten, behind a terminal taken
# from npm at the versions web/package-lock.json pins (xterm.js and its fit
# add-on, which sizes it to its box), with the page's own line discipline,
# all in the build folder, so that the page opens from it, from a folder
# the .zip unpacks into or from any static host, and asks nothing of any
# other. base2-VERSION-web.zip is CPack's.
find_program(NPM npm REQUIRED)
set(web_source ${PROJECT_SOURCE_DIR}/web)
set(npm_folder ${PROJECT_BINARY_DIR}/npm)
set(modules ${npm_folder}/node_modules)
file(MAKE_DIRECTORY ${npm_folder})
# What the page takes of the packages, each as npm ci leaves it. npm's
# cache and logs stay in the build folder: a builder's home may not be
# writable, and nothing of a build goes outside its folder.
set(taken
    ${modules}/@xterm/xterm/lib/xterm.js ${modules}/@xterm/xterm/css/xterm.css
    ${modules}/@xterm/xterm/LICENSE ${modules}/@xterm/addon-fit/lib/addon-fit.js
    ${modules}/@xterm/addon-fit/LICENSE)
add_custom_command(OUTPUT ${modules}/.package-lock.json ${taken}
    COMMAND ${CMAKE_COMMAND} -E copy ${web_source}/package.json ${web_source}/package-lock.json
        ${npm_folder}
    COMMAND ${CMAKE_COMMAND} -E env npm_config_cache=${npm_folder}/cache
        npm_config_update_notifier=false
        ${NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${npm_folder}
    DEPENDS ${web_source}/package.json ${web_source}/package-lock.json
    COMMENT "Taking the terminal from npm, as web/package-lock.json pins it"
    VERBATIM)

set(page_files)
function(page_file source name)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/${name}
        DEPENDS ${source} ${modules}/.package-lock.json
        VERBATIM)
    set(page_files ${page_files} ${PROJECT_BINARY_DIR}/${name} PARENT_SCOPE)
endfunction()
foreach(name IN ITEMS index.html page.js line_discipline.js page.css manifest.webmanifest
        icon-192.png icon-512.png robots.txt)
    page_file(${web_source}/${name} ${name})
endforeach()
page_file(${modules}/@xterm/xterm/lib/xterm.js xterm.js)
page_file(${modules}/@xterm/xterm/css/xterm.css xterm.css)
page_file(${modules}/@xterm/addon-fit/lib/addon-fit.js addon-fit.js)
page_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)

# The terms of what the page carries besides base2's own code: the
# terminal's, from its packages, and those of Emscripten's runtime and
# libraries compiled into base2.js, as Debian's emscripten package gives
# them.
set(emscripten_terms /usr/share/doc/emscripten/copyright)
set(notices ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
add_custom_command(OUTPUT ${notices}
    COMMAND ${CMAKE_COMMAND} -DNOTICES=${notices} -DOPENING=${web_source}/notices-opening.txt
        "-DPARTS=xterm.js (@xterm/xterm, xterm.js, xterm.css)=${modules}/@xterm/xterm/LICENSE;its fit add-on (@xterm/addon-fit, addon-fit.js)=${modules}/@xterm/addon-fit/LICENSE;Emscripten's runtime and libraries, compiled into base2.js=${emscripten_terms}"
        -P ${PROJECT_SOURCE_DIR}/cmake/notices.cmake
    DEPENDS ${modules}/.package-lock.json ${PROJECT_SOURCE_DIR}/cmake/notices.cmake
        ${web_source}/notices-opening.txt
    VERBATIM)
list(APPEND page_files ${notices})

# The service worker keeps every file of the page, base2.js among them,
# under the version's name.
set(kept "\"./\"")
foreach(file IN LISTS page_files)
    get_filename_component(name ${file} NAME)
    string(APPEND kept ", \"${name}\"")
endforeach()
string(APPEND kept ", \"base2.js\"")
set(BASE2_PAGE_FILES ${kept})
configure_file(${web_source}/service_worker.js.in service_worker.js @ONLY)
list(APPEND page_files ${PROJECT_BINARY_DIR}/service_worker.js)
add_custom_target(web_page ALL DEPENDS ${page_files})

install(TARGETS base2 RUNTIME DESTINATION .)
install(FILES ${page_files} DESTINATION .)
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/zip.cmake)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${BASE2_VERSION}-web)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

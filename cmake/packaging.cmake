# The Debian package: the window, the command line, the desktop entry, the icon, the sample base,
# the manual pages, the copyright and the changelog, with the libraries they link declared by
# dpkg-shlibdeps.

# The documents a Debian package carries, in the form the policy asks: the licence as a
# machine-readable copyright file, the changelog and the manual pages compressed with gzip -9n.
if(UNIX AND NOT CMAKE_CROSSCOMPILING)
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/dezamar)
  set(generated ${PROJECT_BINARY_DIR}/generated/doc)

  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  # The licence's text below its title, each line indented and each empty line a lone ".".
  string(REGEX REPLACE "^MIT License\n\n" "" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
  string(REGEX REPLACE "\n" "\n " license " ${license}")
  file(WRITE ${generated}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: dezamar\n\n"
       "Files: *\n"
       "Copyright: 2026 Equipe Dezamar\n"
       "License: Expat\n${license}\n")

  # The changelog's newest entry must be this version's.
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/changelog newest LIMIT_COUNT 1)
  if(NOT newest MATCHES "^dezamar \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/changelog does not begin with an entry for ${PROJECT_VERSION}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog ${generated}/changelog @ONLY)
  add_custom_command(OUTPUT ${generated}/changelog.gz
                     COMMAND gzip -9nkf ${generated}/changelog
                     DEPENDS ${generated}/changelog)

  set(man_pages ${generated}/changelog.gz)
  set(man_arguments -DVERSION=${PROJECT_VERSION} -DRELEASE_DATE=${DEZAMAR_RELEASE_DATE}
                    -DDATADIR=${CMAKE_INSTALL_FULL_DATADIR})
  if(TARGET dezamar-cli)
    add_custom_command(
      OUTPUT ${generated}/dezamar-cli.1.gz
      COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/data/man/dezamar-cli.1.in
              -DOUTPUT=${generated}/dezamar-cli.1 -DCLI=$<TARGET_FILE:dezamar-cli>
              ${man_arguments} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      DEPENDS dezamar-cli ${PROJECT_SOURCE_DIR}/data/man/dezamar-cli.1.in
              ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake)
    list(APPEND man_pages ${generated}/dezamar-cli.1.gz)
    install(FILES ${generated}/dezamar-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(TARGET dezamar)
    add_custom_command(
      OUTPUT ${generated}/dezamar.1.gz
      COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/data/man/dezamar.1.in
              -DOUTPUT=${generated}/dezamar.1 ${man_arguments}
              -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/data/man/dezamar.1.in ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake)
    list(APPEND man_pages ${generated}/dezamar.1.gz)
    install(FILES ${generated}/dezamar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  add_custom_target(dezamar_documents ALL DEPENDS ${man_pages})
  install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${doc_dir})
endif()

# The Windows zip (scripts/package-windows.sh): the programs in bin\, the sample base in
# share\dezamar\ (where a program without settings finds it), and the README, the licence and the
# example files at the top, for a user who unpacks the folder anywhere and runs it from there.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/exemplos DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME dezamar-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_PACKAGE_NAME dezamar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dezamar")
set(CPACK_PACKAGE_CONTACT "${DEZAMAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DEZAMAR_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's buttons in Portuguese and the fonts that the window falls back to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
# The first line is the summary; CPack indents the others and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "gerador e conferidor de jogos de 15 dezenas
O Dezamar acompanha um jogo de loteria em que cada concurso sorteia 15 dezenas
distintas de 1 a 25. A partir de um arquivo de texto com o histórico dos
concursos (a base), gera todos os jogos compatíveis com os filtros escolhidos,
pontua cada um com um índice histórico de 0 a 100, confere um jogo contra
todos os concursos e inclui na base o resultado de um concurso real.

Traz a janela (dezamar), a linha de comando (dezamar-cli) e uma base de
exemplo com o histórico real, em /usr/share/dezamar/history_15of25.txt.")

include(CPack)

# The Debian package: the window, the command line, the desktop entry, the icon and the sample
# base, with the libraries they link declared by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dezamar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dezamar")
set(CPACK_PACKAGE_CONTACT "Equipe Dezamar <dezamar@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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

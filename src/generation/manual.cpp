/*
 * Holds the user's manual as one Portuguese text and looks passages up in it by their wording. The
 * text is both what is read and the data searched: its line breaks and blank lines mark where
 * headings, paragraphs and sections begin and end. One lookup cuts out the lines under a heading,
 * and the other searches those lines for a single sentence, so a quoted passage always follows the
 * manual's current wording.
 */
#include "generation/manual.hpp"

namespace dezamar {

// The layout is a format that the lookups below rely on: a heading alone on its line, its
// paragraphs one per line right under it, then an empty line before the next heading. Adjacent
// literals join into one, so a paragraph ends only at "\n", and a literal that continues on the
// next row needs its own trailing space. An empty line put inside a section would cut it short,
// and a reworded heading is no longer found under its old wording.
const std::string_view MANUAL_TEXT =
    "ÍNDICE HISTÓRICO DE COMPATIBILIDADE\n"
    "Classifica os eventos de 0 a 100 conforme a aderência aos padrões da base. Não é garantia "
    "de sorteio.\n"
    "\n"
    "1ª ETAPA — FORÇA DE ENTRADA, PERMANÊNCIAS E SUBSTITUIÇÕES\n"
    "Força de entrada: combina a frequência histórica de entrada de cada dezena ausente com o "
    "tempo atual sem entrar.\n"
    "Permanências: mede a frequência com que as dezenas do último concurso permanecem no "
    "concurso seguinte.\n"
    "Substituições: mede quais dezenas costumam entrar quando determinadas dezenas saem.\n"
    "Peso no índice final: 55%.\n"
    "\n"
    "2ª ETAPA — NUMEROLOGIA DO EVENTO COMPLETO\n"
    "Força global: número do concurso + dia + mês + ano + soma das 15 dezenas + valor do dia "
    "da semana. O resultado é reduzido, preservando 11 e 22.\n"
    "Soma do grupo: verifica a proximidade da soma do candidato com a região histórica "
    "central.\n"
    "Peso no índice final: 30%.\n"
    "\n"
    "3ª ETAPA — REFINAMENTO MATEMÁTICO\n"
    "Pressão de saída: considera a probabilidade de saída e o tempo consecutivo em que a "
    "dezena permanece.\n"
    "Atraso de entrada: considera a probabilidade de entrada e o tempo consecutivo em que a "
    "dezena está ausente.\n"
    "Quantidade de repetidas: mede a frequência histórica da quantidade escolhida.\n"
    "Distribuição dos quadrantes: mede a frequência histórica da divisão das 15 dezenas entre "
    "os cinco quadrantes.\n"
    "Peso no índice final: 15%.\n"
    "\n"
    "QUANTIDADE EXATA DE DEZENAS ÍMPARES\n"
    "O evento gerado terá exatamente 6, 7, 8 ou 9 dezenas ímpares, conforme a única opção "
    "selecionada.\n"
    "\n"
    "QUANTIDADE EXATA DE DEZENAS REPETIDAS\n"
    "É a quantidade de dezenas do último concurso que será mantida no evento futuro. Apenas "
    "uma opção pode ser selecionada.\n"
    "\n"
    "QUADRANTES\n"
    "Quadrante 1: 01 a 05.\n"
    "Quadrante 2: 06 a 10.\n"
    "Quadrante 3: 11 a 15.\n"
    "Quadrante 4: 16 a 20.\n"
    "Quadrante 5: 21 a 25.\n"
    "Livre: não restringe.\n"
    "Quantidade exata: exige a quantidade definida.\n"
    "Quadrante completo: exige as cinco dezenas do quadrante.\n"
    "\n"
    "REGRA 11–22\n"
    "Livre: qualquer relação entre 11 e 22.\n"
    "11 e 22 juntos: exige as duas dezenas.\n"
    "Somente 11: exige 11 e proíbe 22.\n"
    "Somente 22: exige 22 e proíbe 11.\n"
    "Pelo menos um: exige 11, 22 ou ambos.\n"
    "Nenhum dos dois: proíbe 11 e 22.\n"
    "As porcentagens mostradas são calculadas diretamente da base real carregada.\n"
    "\n"
    "EXCLUSÃO DE EVENTOS JÁ REALIZADOS\n"
    "Toda combinação candidata é comparada com as assinaturas calculadas diretamente do TXT "
    "atual. Uma combinação idêntica já realizada é eliminada antes da classificação.\n"
    "\n"
    "ANÁLISE LUNAR\n"
    "Calcula as porcentagens históricas de Lua Nova, Crescente, Cheia e Minguante diretamente "
    "do TXT. Pode ser desativada, automática pela data futura ou selecionada manualmente. No "
    "modo Apenas pontuar, a nota lunar participa do índice final. No modo Filtrar "
    "obrigatoriamente, combinações abaixo da nota mínima são eliminadas. Os resultados são "
    "ordenados do maior índice final para o menor.\n"
    "\n"
    "FILTROS DAS DEZENAS DO JOGO\n"
    "Cada um é opcional e fica desligado em branco. Uma faixa se escreve 4-6 (de 4 a 6) ou com "
    "um só número. Ao lado de cada filtro aparece a porcentagem dos concursos da base que teve "
    "cada valor: é por ela que se escolhe uma faixa que o histórico costuma ter. No resumo da "
    "geração, cada filtro ligado diz quantas combinações eliminou.\n"
    "Ímpares e repetidas: além da quantidade exata, aceitam uma faixa ou Livre. Com as duas em "
    "Livre, a geração examina todos os 3.268.760 jogos possíveis.\n"
    "Primos: quantas das dezenas 02, 03, 05, 07, 11, 13, 17, 19 e 23 o jogo tem.\n"
    "Fibonacci: quantas das dezenas 01, 02, 03, 05, 08, 13 e 21 o jogo tem.\n"
    "Moldura: quantas dezenas o jogo tem na borda do volante (01 a 06, 10, 11, 15, 16, 20 a 25, "
    "dezesseis dezenas); as outras nove formam o miolo, que fica com o restante.\n"
    "Múltiplos de 3: quantas das dezenas 03, 06, 09, 12, 15, 18, 21 e 24 o jogo tem.\n"
    "Soma: a soma das 15 dezenas, de 120 a 270; os jogos possíveis se concentram perto de 195.\n"
    "Sequência máxima: o tamanho da maior sequência de dezenas consecutivas do jogo (01 02 03 é "
    "uma sequência de 3).\n"
    "Colunas do volante: quantas dezenas o jogo tem em cada coluna do volante 5×5 (a coluna 1 é "
    "01, 06, 11, 16 e 21); as linhas do volante são os quadrantes.\n"
    "Dezenas fixas: todo jogo gerado tem todas elas, até 15.\n"
    "Dezenas excluídas: nenhum jogo gerado tem alguma delas, até 10. Uma dezena não pode ser "
    "fixa e excluída ao mesmo tempo.\n"
    "\n"
    "ESTATÍSTICAS DAS DEZENAS\n"
    "Ciclo das dezenas: um ciclo fecha no concurso que completa as 25 dezenas, e o seguinte "
    "começa no próximo concurso. Os gráficos mostram a duração de cada ciclo e as dezenas que "
    "ainda faltam no ciclo atual.\n"
    "Pares: quantas vezes cada par de dezenas saiu junto, num mapa de 25 por 25, ao lado do que "
    "o acaso daria (35% dos concursos).\n"
    "Atrasos: há quantos concursos cada dezena não sai, o seu maior atraso e o atraso médio entre "
    "duas saídas.\n"
    "Quentes e frias: as dezenas que mais e menos saíram nos últimos concursos.\n"
    "A linha da base avisa quando faltam números de concurso entre o primeiro e o último: a base "
    "está incompleta.\n"
    "\n"
    "CONFERIR EVENTO\n"
    "Compara as 15 dezenas informadas com todos os eventos da base.\n"
    "Para 11, 12 e 13 acertos, mostra apenas a quantidade.\n"
    "Para 14 e 15 acertos, mostra também número e data do concurso.";

// Walks the text line by line and collects what follows the first line equal to the heading, which
// must match whole, accents and dashes included. The heading itself is left out, and an unknown
// one gives an empty vector. The views point into the manual's literal, so they stay valid after
// the vector is gone.
std::vector<std::string_view> manual_section(std::string_view heading) {
  std::vector<std::string_view> section;
  bool inside = false;
  std::string_view rest = MANUAL_TEXT;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The last line has no newline after it: `end` is then npos, the line above takes all that is
    // left, and the rest must become empty here. Without this case `end + 1` would wrap to 0 and
    // the loop would read the same line forever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (inside) {
      // An empty line matters only once the heading has been met; those between earlier sections
      // are passed over. The last section has none after it and ends with the text.
      if (line.empty()) break;
      section.push_back(line);
    } else if (line == heading) {
      inside = true;
    }
  }
  return section;
}

// Finds the first sentence in the section that begins with `start`, and returns a copy of it with
// its full stop. The heading is needed because sections share openings: "Peso no índice final"
// gives 55%, 30% or 15% depending on the stage.
std::string manual_sentence(std::string_view heading, std::string_view start) {
  // Inside a line a sentence counts as begun only after a full stop and one space, so words that
  // follow a colon or a comma are not taken for a beginning.
  const std::string joined_start = ". " + std::string(start);
  for (std::string_view line : manual_section(heading)) {
    std::size_t at = 0;
    // The start of the line is tested apart, as no ". " comes before its first sentence. An empty
    // `start` matches here and gives the first sentence of the section.
    if (!line.starts_with(start)) {
      at = line.find(joined_start);
      if (at == std::string_view::npos) continue;
      // Steps over the full stop and the space, so that `at` is the sentence's first character.
      at += 2;
    }
    // To the full stop that ends it, or the end of the line.
    const std::size_t end = line.find(". ", at + start.size());
    // The search began after `start`, so a ". " within it does not end the sentence. The count
    // takes in the full stop but not the space: a sentence at 10 whose stop is at 25 has 25 + 1 -
    // 10 = 16 characters. With no ". " left, npos as the count takes the rest of the line, its own
    // final stop included.
    return std::string(line.substr(at, end == std::string_view::npos ? end : end + 1 - at));
  }
  // An unknown heading and a sentence that is not in the section look the same to the caller: an
  // empty string.
  return {};
}

}  // namespace dezamar

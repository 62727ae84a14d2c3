// dezamar-cli: every job of the program without the window, over the same core.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/platform.hpp"
#include "base/version.hpp"
#include "cli/cli.hpp"

namespace {

constexpr const char* HELP = R"(Uso: dezamar-cli COMANDO BASE [argumentos] [opções]

Cada comando relê o arquivo TXT da base (BASE) com as mesmas verificações da janela.

Comandos:
  stats BASE [--json]
      Linha de informação da base, forças globais (com as marcações padrão), regra 11-22
      e resumo lunar das escolhas padrão; com --json também o ciclo das dezenas (cycle),
      pares e trios (pairs, trios), atrasos (delays) e concursos que faltam na base (gaps).

  generate BASE [opções]
      Gera todos os eventos compatíveis. Mostra o resumo e uma linha por jogo com as 15
      colunas da tabela de resultados, separadas por tabulação.
      --number N           número do concurso futuro (padrão: último concurso + 1)
      --date DATA          data futura AAAA-MM-DD (padrão: o dia seguinte ao último concurso)
      --quantity Q         quantidade final apresentada (padrão 50; no máximo 5000 são mantidos)
      --odd K              dezenas ímpares: 6, 7, 8 ou 9 (padrão 7), uma faixa (6-9) ou livre
      --repeated R         dezenas repetidas do último concurso: 7, 8, 9 ou 10 (padrão 9),
                           uma faixa (7-10) ou livre (todos os 3.268.760 jogos)
      --primes A-B         quantos primos (2 3 5 7 11 13 17 19 23), de 0 a 9
      --fibonacci A-B      quantos de Fibonacci (1 2 3 5 8 13 21), de 0 a 7
      --frame A-B          quantas na moldura do volante (1-6, 10, 11, 15, 16, 20-25)
      --multiples-of-3 A-B quantos múltiplos de 3, de 0 a 8
      --sum A-B            soma das 15 dezenas, de 120 a 270
      --max-run A-B        maior sequência de dezenas consecutivas, de 1 a 15
      --column N=A-B       quantas na coluna N do volante (N, N+5, …, N+20), de 0 a 5
                           (pode repetir)
      --fixed "LISTA"      dezenas que todo jogo deve ter (até 15)
      --excluded "LISTA"   dezenas que nenhum jogo pode ter (até 10)
                           Uma faixa também pode ser um só número (--primes 5).
      --quadrant "Quadrante N=MODO[:VALOR]"
                           regra de um quadrante (pode repetir); MODO: "Livre", "Quantidade
                           exata" ou "Quadrante completo" (livre, exata, completo);
                           exemplo: --quadrant "Quadrante 3=Quantidade exata:2"
      --lunar FASE         "Desativada", "Automática pela data futura" (padrão), "Lua Nova",
                           "Lua Crescente", "Lua Cheia", "Lua Minguante"
                           (desativada, auto, nova, crescente, cheia, minguante)
      --lunar-mode MODO    "Apenas pontuar" (padrão) ou "Filtrar obrigatoriamente"
                           (pontuar, filtrar)
      --lunar-minimum X    nota lunar mínima de 0 a 100 (padrão 50.0)
      --rule OPÇÃO         "Livre" (padrão), "11 e 22 juntos", "Somente 11", "Somente 22",
                           "Pelo menos um", "Nenhum dos dois"
                           (livre, juntos, somente-11, somente-22, pelo-menos-um, nenhum)
      --steps 123          etapas ativas (padrão 123; "" desliga as três)
      --forces 1,2,11      forças globais aceitas (padrão: as de participação de pelo menos
                           9% na base; "" não marca nenhuma)
      --save ARQUIVO       salva também os jogos gerados, um por linha
      --csv ARQUIVO        exporta a tabela de resultados em CSV (";", vírgula decimal,
                           UTF-8 com BOM) para abrir numa planilha
      --details K          mostra os detalhes do jogo K (1 = o melhor) em vez da tabela
      --json               um documento JSON em vez do texto
      --threads N          quantas threads a geração usa (padrão: todos os núcleos)
      --filters ARQUIVO    lê os filtros de um arquivo salvo por "Salvar filtros…" na janela;
                           as demais opções têm precedência sobre o arquivo; uma força do
                           arquivo que a base não tem é avisada na saída de erro e desmarcada

  check BASE DEZENAS [--json]
      Confere 15 dezenas contra todos os concursos da base.

  add BASE NÚMERO DATA DEZENAS
      Valida e inclui um evento real no final do arquivo da base, e relê a base.

  backtest BASE [opções de generate] [--last K | --from N --to M] [--threads N] [--json]
      Validação histórica: para cada concurso escolhido, roda a geração sobre a base cortada
      antes dele, com os mesmos filtros (o número e a data futuros passam a ser os dele), e
      mostra se o resultado real passaria nos filtros, sua posição entre os aprovados e os
      acertos dos jogos mantidos, ao lado do que o acaso daria. Sem --forces, cada concurso
      usa as forças marcadas por padrão na base cortada. Uma linha por concurso e o resumo.
      --last K             os últimos K concursos (padrão 100)
      --from N --to M      os concursos de número N a M (cada um precisa de dois antes dele)
      --threads N          quantos núcleos usar (padrão: todos)
      --json               um documento JSON em vez do texto

  import BASE ARQUIVO [--dry-run] [--json]
      Importa resultados de uma planilha XLSX (a planilha oficial de resultados), de um
      texto CSV (";", "," ou tabulação; UTF-8 ou Windows-1252) ou de outra base TXT.
      Inclui, em ordem de concurso, só os concursos que faltam; lista os que já estão na
      base, os conflitos (mesmo número com outra data ou outras dezenas) e as linhas
      recusadas, com o motivo. O formato é reconhecido pelo conteúdo.
      --dry-run            mostra o que seria incluído, sem gravar nada
      --json               um documento JSON em vez do texto

  check-games BASE ARQUIVO_DE_JOGOS [--draw N | --from N --to M] [--json]
      Confere cada jogo do arquivo (um jogo por linha, como SALVAR JOGOS grava) contra o
      último concurso (padrão), o concurso N, ou os concursos de N a M. Mostra os acertos
      de cada jogo em cada concurso, o total por faixa (11 a 15) e o melhor jogo; as
      linhas que não são jogos são listadas com o motivo.

  --version
      Mostra a versão do programa.

Erros são escritos na saída de erro, com código de saída 2 (import: também quando o
arquivo não pode ser lido ou a gravação falha; conflitos e linhas recusadas não são erros).
)";

void print_error(const std::string& message) {
  std::fflush(stdout);
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dezamar::cli;
  dezamar::platform::prepare_standard_streams();
  const std::vector<std::string> args = dezamar::platform::command_line_arguments(argc, argv);
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h" || arg == "--ajuda") {
      print(HELP);
      return 0;
    }
    if (arg == "--version" || arg == "--versao") {
      print(std::string("dezamar-cli ") + dezamar::VERSION + "\n");
      return 0;
    }
  }
  if (!args.empty() && args[0] == "ajuda") {
    print(HELP);
    return 0;
  }
  if (args.empty()) {
    print_error(std::string("Informe um comando.\n\n") + HELP);
    return 2;
  }
  struct Command {
    const char* name;
    const std::vector<OptionSpec>* options;
    int (*run)(const Arguments&);
  };
  const Command commands[] = {{"stats", &STATS_OPTIONS, run_stats},
                              {"generate", &GENERATE_OPTIONS, run_generate},
                              {"check", &CHECK_OPTIONS, run_check},
                              {"add", &ADD_OPTIONS, run_add},
                              {"import", &IMPORT_OPTIONS, run_import},
                              {"check-games", &CHECK_GAMES_OPTIONS, run_check_games},
                              {"backtest", &BACKTEST_OPTIONS, run_backtest}};
  try {
    for (const Command& command : commands) {
      if (args[0] != command.name) continue;
      const std::span<const std::string> rest = std::span(args).subspan(1);
      return command.run(parse_arguments(rest, *command.options));
    }
    throw UsageError("Comando desconhecido: \"" + args[0] +
                     "\". Use stats, generate, check, add, import, check-games ou backtest (veja "
                     "dezamar-cli --help).");
  } catch (const std::exception& error) {
    print_error(error.what());
    return 2;
  }
}

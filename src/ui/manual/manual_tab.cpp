#include "ui/manual/manual_tab.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/update/update_form.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

const char* const MANUAL_TEXT =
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

namespace {

constexpr int MARGIN = 10;

}  // namespace

QStringList manual_section(const QString& heading) {
  const QStringList lines = QString::fromUtf8(MANUAL_TEXT).split(QLatin1Char('\n'));
  QStringList section;
  const qsizetype at = lines.indexOf(heading);
  if (at < 0) return section;
  for (qsizetype i = at + 1; i < lines.size() && !lines[i].isEmpty(); ++i) section.append(lines[i]);
  return section;
}

QString manual_sentence(const QString& heading, const QString& start) {
  for (const QString& line : manual_section(heading)) {
    qsizetype at = line.startsWith(start) ? 0 : line.indexOf(QStringLiteral(". ") + start);
    if (at < 0) continue;
    if (at > 0) at += 2;
    // To the full stop that ends it, or the end of the line.
    const qsizetype end = line.indexOf(QStringLiteral(". "), at + start.size());
    return line.mid(at, end < 0 ? -1 : end + 1 - at);
  }
  return {};
}

ManualView::ManualView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("manual_text");
  setAccessibleName(QStringLiteral("Manual dos filtros"));
  setFont(QFont(QString::fromUtf8(UI_FAMILY), 10));
  // A white border that turns purple while the manual has the keyboard focus (the arrows and
  // Page Up/Down then scroll it).
  setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 2px solid %1; }"
                               "QPlainTextEdit:focus { border-color: %3; }")
                    .arg(WHITE, TEXT, PURPLE));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WordWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  document()->setDocumentMargin(MARGIN);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setPlainText(QString::fromUtf8(MANUAL_TEXT));
  setReadOnly(true);
  // Read-only: the text can be selected and copied, and no caret is shown.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Application filters run newest first, so this one sees the wheel before the scrollable
  // area that holds the manual takes it.
  qApp->installEventFilter(this);
}

ManualView::~ManualView() {
  qApp->removeEventFilter(this);
}

bool ManualView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || (watched != this && watched != viewport())) {
    return QPlainTextEdit::eventFilter(watched, event);
  }
  const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
  QScrollBar* bar = verticalScrollBar();
  const bool more = delta > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
  if (delta == 0 || !more) return false;
  const int lines = delta / 120 * QApplication::wheelScrollLines();
  bar->setValue(bar->value() - (lines != 0 ? lines : (delta > 0 ? 1 : -1)));
  return true;
}

int ManualView::lines_height() const {
  return fontMetrics().lineSpacing() * VISIBLE_LINES + 2 * MARGIN + 2 * frameWidth();
}

QSize ManualView::sizeHint() const {
  return {QPlainTextEdit::sizeHint().width(), lines_height()};
}

QSize ManualView::minimumSizeHint() const {
  return {QPlainTextEdit::minimumSizeHint().width(), lines_height()};
}

ManualTab::ManualTab(ActionHost& host, BaseController& base, UpdateVars vars, QWidget* parent)
    : QWidget(parent),
      view_(new ManualView),
      form_(new UpdateForm(host, base, vars)),
      import_box_(new ImportBox(host, base)) {
  setObjectName("manual_content");
  setProperty("plain_frame", true);
  auto* grid = new QGridLayout(this);
  // 5 px around each box.
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setSpacing(10);

  auto* box = new LabelledFrame(QStringLiteral("Manual dos filtros"), 12);
  box->setObjectName("manual_box");
  auto* inner = new QVBoxLayout(box->body());
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(view_);

  grid->addWidget(box, 0, 0, 2, 1);
  grid->addWidget(form_, 0, 1);
  // The import under the form; the form keeps its natural height.
  grid->addWidget(import_box_, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
}

}  // namespace dezamar::ui

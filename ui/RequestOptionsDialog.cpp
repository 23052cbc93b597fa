/*
 * Edits a copy of the request options in a form. The constructor sets the ranges and labels, lays
 * out the rows and shows the given options. Show fills the fields from any options, including the
 * defaults for the reset button. Options reads the fields back over the given copy. TryAccept
 * validates that result and closes the dialog only when it passes; otherwise it reports the
 * problem in words from RequestOptionProblem and leaves the dialog open.
 */
#include "ui/RequestOptionsDialog.h"

#include "engine/InputLinesSource.h"
#include "ui/MessageBoxes.h"
#include "ui/WidgetText.h"

#include <QFormLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace harvina {
namespace {

// Bytes per MiB: the form shows the body limit in whole MiB, while the options hold bytes.
constexpr double kMiB = 1024.0 * 1024.0;

} // namespace

RequestOptionsDialog::RequestOptionsDialog(const RequestOptions& options, QWidget* owner)
    : QDialog(owner), environmentProxy(QStringLiteral("没有填写代理服务器时，使用环境变量中的代理(&E)")),
      defaults(QStringLiteral("恢复默认(&D)")), ok(QStringLiteral("确定")), cancel(QStringLiteral("取消")),
      given_(options)
{
    setObjectName(QStringLiteral("窗口高级选项"));
    setWindowTitle(QStringLiteral("高级选项"));
    proxy.setPlaceholderText(QStringLiteral("例如 http://127.0.0.1:8080 或 socks5://主机:端口，留空为不用"));
    userAgent.setPlaceholderText(QStringLiteral("留空为程序自带的标识"));
    headers.setPlaceholderText(QStringLiteral("每行一个，例如 Referer: https://example.com/"));
    headers.setTabChangesFocus(true);
    headers.setLineWrapMode(QPlainTextEdit::NoWrap);
    timeoutSeconds.setRange(kMinTimeoutSeconds, kMaxTimeoutSeconds);
    timeoutSeconds.setDecimals(1);
    timeoutSeconds.setSuffix(QStringLiteral(" 秒"));
    retries.setRange(0, kMaxRetries);
    retries.setSuffix(QStringLiteral(" 次"));
    pagesPerSecond.setRange(0, kMaxPagesPerSecond);
    pagesPerSecond.setDecimals(2);
    pagesPerSecond.setSpecialValueText(QStringLiteral("不限"));
    pagesPerSecond.setSuffix(QStringLiteral(" 页/秒"));
    // The upper bound is the hard byte limit in whole MiB, rounded down by integer division.
    maxBodyMiB.setRange(1, static_cast<int>(kHardMaxBodyBytes / (1024 * 1024)));
    maxBodyMiB.setSuffix(QStringLiteral(" MiB"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("代理服务器(&P)："), &proxy);
    form->addRow(QString(), &environmentProxy);
    form->addRow(QStringLiteral("浏览器标识(&U)："), &userAgent);
    form->addRow(QStringLiteral("附加请求头(&H)："), &headers);
    form->addRow(QStringLiteral("超时(&T)："), &timeoutSeconds);
    form->addRow(QStringLiteral("失败重试(&R)："), &retries);
    form->addRow(QStringLiteral("速度上限(&S)："), &pagesPerSecond);
    form->addRow(QStringLiteral("网页大小上限(&M)："), &maxBodyMiB);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&defaults);
    buttons->addStretch(1);
    buttons->addWidget(&ok);
    buttons->addWidget(&cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);
    ok.setDefault(true);
    // Only OK is the default button, so Enter in a field accepts; the other buttons don't take
    // over Enter when they have focus.
    defaults.setAutoDefault(false);
    cancel.setAutoDefault(false);

    // Wide enough for the proxy's example to show whole.
    resize(std::max(560, sizeHint().width()), sizeHint().height());

    // Restoring the defaults only refills the fields; nothing is kept until OK passes validation.
    connect(&defaults, &QPushButton::clicked, this, [this] { Show(RequestOptions{}); });
    connect(&ok, &QPushButton::clicked, this, &RequestOptionsDialog::TryAccept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    Show(options);
}

void RequestOptionsDialog::Show(const RequestOptions& options)
{
    proxy.setText(ToWidgetText(options.proxy));
    environmentProxy.setChecked(options.useEnvironmentProxy);
    userAgent.setText(ToWidgetText(options.userAgent));
    QStringList lines;
    for (const std::string& line : options.headers)
        lines << ToWidgetText(line);
    headers.setPlainText(lines.join(QLatin1Char('\n')));
    timeoutSeconds.setValue(options.timeoutSeconds);
    retries.setValue(options.retries);
    pagesPerSecond.setValue(options.pagesPerSecond);
    // Rounds bytes to the nearest MiB: 1572864 bytes (1.5 MiB) shows as 2, and 1.4 MiB shows as 1.
    // Anything under 0.5 MiB gives 0, which the spin box raises to its minimum of 1.
    maxBodyMiB.setValue(static_cast<int>(static_cast<double>(options.maxBodyBytes) / kMiB + 0.5));
}

RequestOptions RequestOptionsDialog::Options() const
{
    // Starting from the given options keeps every field the form doesn't edit as it was given.
    RequestOptions options = given_;
    options.proxy = FromWidgetText(proxy.text().trimmed());
    options.useEnvironmentProxy = environmentProxy.isChecked();
    options.userAgent = FromWidgetText(userAgent.text());
    options.headers.clear();
    // Lines that TrimAddress leaves empty are dropped; every other line is kept as typed, so
    // validation sees it unchanged.
    for (const std::string& line : InputLinesSource::SplitLines(FromWidgetText(headers.toPlainText())))
        if (!TrimAddress(line).empty())
            options.headers.push_back(line);
    options.timeoutSeconds = timeoutSeconds.value();
    options.retries = retries.value();
    options.pagesPerSecond = pagesPerSecond.value();
    // The value is widened to size_t before the multiplication, so the MiB count times 1048576 is
    // computed in size_t.
    options.maxBodyBytes = static_cast<size_t>(maxBodyMiB.value()) * 1024u * 1024u;
    return options;
}

void RequestOptionsDialog::TryAccept()
{
    const RequestOptionsCheck check = ValidateRequestOptions(Options());
    if (!check.Ok()) {
        ActiveMessageBoxes().Inform(this, InformationTitle(), RequestOptionProblem(check));
        return;
    }
    accept();
}

QString RequestOptionProblem(const RequestOptionsCheck& check)
{
    const QString line = QString::number(check.headerIndex + 1);
    switch (check.error) {
    case RequestOptionError::None: return {};
    case RequestOptionError::ProxyScheme:
        return QStringLiteral("代理服务器只能是 http、https、socks5 或 socks5h 开头的地址。");
    case RequestOptionError::ProxyAddress:
        return QStringLiteral("代理服务器的地址不对：需要主机名，端口在 1 到 65535 之间，不能有空格。");
    case RequestOptionError::HeaderLineBreak:
    // A line break and a missing colon both mean the line lacks the "name: value" shape, so they
    // share one message.
    case RequestOptionError::HeaderNoColon:
        return QStringLiteral("附加请求头第 %1 行不是“名称: 值”的样子。").arg(line);
    case RequestOptionError::HeaderName:
        return QStringLiteral("附加请求头第 %1 行的名称不能为空，也不能含有空格等字符。").arg(line);
    case RequestOptionError::HeaderTooLong: return QStringLiteral("附加请求头第 %1 行太长。").arg(line);
    case RequestOptionError::TooManyHeaders:
        return QStringLiteral("附加请求头最多 %1 行。").arg(kMaxHeaderLines);
    case RequestOptionError::UserAgentLineBreak: return QStringLiteral("浏览器标识不能换行。");
    case RequestOptionError::Timeout: return QStringLiteral("超时超出了允许的范围。");
    case RequestOptionError::Retries: return QStringLiteral("重试次数超出了允许的范围。");
    case RequestOptionError::RetryDelay: return QStringLiteral("重试的等待时间超出了允许的范围。");
    case RequestOptionError::Rate: return QStringLiteral("速度上限超出了允许的范围。");
    case RequestOptionError::MaxBody: return QStringLiteral("网页大小上限超出了允许的范围。");
    }
    // Reached only for a value outside the listed errors, which then gets an empty message, as
    // None does.
    return {};
}

} // namespace harvina

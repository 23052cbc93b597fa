/*
 * Holds the command-line help as two fixed texts, English and Chinese, and CliUsage picks one by
 * language. Both are raw string literals, so their line breaks, indents and quotes print exactly
 * as laid out here. The texts only describe the program: the defaults, limits and exit statuses
 * written in them are literal words. A change to options or exit codes elsewhere must therefore be
 * copied into both texts by hand, or the help will disagree with the behaviour.
 */
#include "cli/CliHelp.h"

namespace harvina {

namespace {

// The English text comes in sections Input, Output, Filters, Requests and Messages, followed by
// the fleet commands and the exit-status table. Option names sit in one column and descriptions
// start at a fixed column, with continuation lines indented to match, so edits must keep the
// spaces by hand. The literal must never contain a closing parenthesis followed by a double quote,
// since that would end it. Several figures echo code shown elsewhere: ~/域名提取结果 is the default
// folder of fleet collect, ".com|.cn|.net" is the default suffix list of fleet work, and the fleet
// exit statuses match the comment on RunFleetCommand.
constexpr const char* kEnglish = R"(Usage: harvina-cli [options] [INPUT...]
Harvest domain names from web pages: fetch each page, take the host names in
its text and its links, drop duplicates, and append the new ones to a result
file (and, if asked, to standard output).

Input
  INPUT                  a page address, a list file (one address a line), or -
                         for standard input; without any input, standard input
                         is read. An INPUT that is no existing file must look
                         like an address: it has "://", starts with "www.", or
                         is a host name with a dot (example.com/page); names
                         ending in .txt .lst .list .csv .tsv .log .dat are taken
                         as missing files, not hosts
  -i, --input FILE       read input lines from FILE (or -); each line is an
                         address or a list file; may be repeated
      --keywords FILE    search result pages for the keywords in FILE (or -),
                         one a line, as the generator window makes them
      --engines LIST     engines for --keywords: baidu,sogou,360 (default all)
      --pages N          result pages per keyword and engine, 1-10000 (default 80)
      --print-urls       print the result page addresses and exit
      --resume           continue an interrupted job over the same input: skip
                         the pages done, append to its result file (the one of
                         --output, else the last one in the save folder)
      --demo             run a job over a built-in sample site on 127.0.0.1

Output
  -o, --output FILE      write the result to FILE; an existing FILE is refused
      --append           ... unless this is given: then lines are added to it
  -d, --save-dir DIR     a dated result file in DIR (default ~/域名提取结果)
      --stdout           also print each accepted domain on standard output
      --jsonl            also print one JSON object a line on standard output:
                         {"domain","page","pass":"text"|"link","time"}
      --encoding ENC     result file encoding: gb18030 (default) or utf-8
      --eol EOL          result file line end: crlf (default) or lf
      --form FORM        host (default, as extracted), registrable (by the
                         Public Suffix List: news.sina.com.cn gives
                         sina.com.cn), ascii or unicode (international names)
      --stats-json FILE  write the end-of-job figures as JSON to FILE

Filters
      --no-text          do not take addresses written in the page text
      --no-links         do not take hyperlink targets
      --images-only      only links that wrap a picture
      --suffix LIST      only domains with one of LIST, e.g. ".com|.cn|.net"
      --suffix-match M   contains (default: anywhere in the domain) or end (at
                         the end, whole labels: .cn refuses a.cnn.com)

Requests
  -t, --threads N        pages fetched at once, 1 to 20 (default 6)
      --proxy URL        http://, https://, socks5:// or socks5h:// proxy; when
                         not given, http_proxy, https_proxy and no_proxy apply
  -A, --user-agent TEXT  the User-Agent header
  -H, --header "N: v"    an extra request header; may be repeated
      --timeout SECONDS  time limit of one request, 1-86400 (default 60)
      --retries N        retries after a connection failure, 429 or 5xx, with
                         doubling back-off, 0-10 (default 0)
      --rate N           at most N pages per second over the whole job
      --max-body BYTES   largest body taken, e.g. 512k, 8M (default 64M)
      --alt-fetch        use the second fetch path

Messages
  -q, --quiet            no progress line and no summary
  -v, --verbose          one line on standard error per page that failed
  -h, --help             show this text
  -V, --version          show the version
Short options may be joined: -qv, -t3. Messages are in Chinese under a zh
locale. Ctrl-C stops the job (running pages finish); a second one quits.

Fleet: one job on many machines over Redis
  harvina-cli fleet enqueue --redis URL --job NAME [INPUT...] [-i FILE] [--keywords FILE]
  harvina-cli fleet work    --redis URL --job NAME [job options] [--follow] [--consumer NAME]
                            [--claim-timeout SECONDS]  (pages of a silent worker, default 120)
  harvina-cli fleet collect --redis URL --job NAME [-o FILE | -d DIR] [--stdout | --jsonl] [--follow]
  harvina-cli fleet status  --redis URL --job NAME
  URL is redis://[[user]:password@]host[:port][/db] or rediss:// for TLS; NAME
  is 1 to 64 of A-Z a-z 0-9 . _ -. Exit status: 0 done, 2 usage, 4 Redis
  unreachable or lost, 5 Redis refused, 130 stopped (1: collect could not write).

Exit status
  0    the job ran and every accepted domain was stored
  1    the result could not be written in full (file or output errors)
  2    usage error: unknown option, bad value, missing input file, a folder
  3    no page could be fetched at all
  130  stopped by Ctrl-C (what was found is kept; --resume continues)
)";

// The Chinese text has the same sections in the same order, headed 输入, 输出, 过滤, 请求, 信息, 多机任务 and
// 退出码. It uses the same option names, figures and fleet exit statuses, so a change to one text
// belongs in the other as well. The note after the Messages section is worded from the other side:
// it says messages are in English under a non-zh locale, where the English text says Chinese under
// a zh locale. The same rule about a closing parenthesis followed by a double quote holds here.
constexpr const char* kChinese = R"(用法：harvina-cli [选项] [输入...]
从网页中提取域名：抓取每个页面，取出正文和链接中的主机名，去掉重复的，
把新的追加到结果文件（需要时也输出到标准输出）。

输入
  输入                   网页地址、列表文件（每行一个地址），或 - 表示标准输入；
                         没有任何输入时读取标准输入。不是现有文件的输入必须像
                         地址：含有 "://"、以 "www." 开头，或是带点的主机名
                         （example.com/page）；以 .txt .lst .list .csv .tsv
                         .log .dat 结尾的名称视为不存在的文件，而不是主机
  -i, --input 文件       从文件（或 -）读取输入行，每行是地址或列表文件；可重复
      --keywords 文件    按文件（或 -）中的关键词（每行一个）生成搜索结果页，
                         与“生成搜索网址”窗口相同
      --engines 列表     关键词使用的搜索引擎：baidu,sogou,360（默认全部）
      --pages N          每个关键词每个引擎的页数，1-10000（默认 80）
      --print-urls       只输出生成的搜索结果页地址
      --resume           继续中断的任务（输入须相同）：跳过已完成的页面，追加到
                         原结果文件（--output 指定的，或保存文件夹中最近的）
      --demo             对内置的 127.0.0.1 示例网站运行一次任务

输出
  -o, --output 文件      结果写入该文件；文件已存在时拒绝
      --append           ……除非给出此项：追加到已有文件
  -d, --save-dir 文件夹  在该文件夹中按日期命名结果文件（默认 ~/域名提取结果）
      --stdout           同时把每个新域名输出到标准输出
      --jsonl            同时在标准输出每行输出一个 JSON 对象：
                         {"domain","page","pass":"text"|"link","time"}
      --encoding 编码    结果文件编码：gb18030（默认）或 utf-8
      --eol 换行         结果文件换行：crlf（默认）或 lf
      --form 形式        host（默认，原样）、registrable（按公共后缀列表取可注册
                         域名：news.sina.com.cn 得 sina.com.cn）、ascii 或
                         unicode（国际化域名）
      --stats-json 文件  把任务结束时的统计以 JSON 写入该文件

过滤
      --no-text          不提取正文中的网址
      --no-links         不提取超链接网址
      --images-only      仅限带图片的链接
      --suffix 列表      仅保留含有列表中某项的域名，如 ".com|.cn|.net"
      --suffix-match 方式 contains（默认：域名中任意位置）或 end（在末尾且按整段
                         匹配：.cn 不接受 a.cnn.com）

请求
  -t, --threads N        同时抓取的页面数，1 到 20（默认 6）
      --proxy 地址       http://、https://、socks5:// 或 socks5h:// 代理；未给出时
                         使用 http_proxy、https_proxy 和 no_proxy 环境变量
  -A, --user-agent 文本  User-Agent 请求头
  -H, --header "名: 值"  附加请求头；可重复
      --timeout 秒       单个请求的时限，1-86400（默认 60）
      --retries N        连接失败、429 或 5xx 后重试的次数，间隔逐次加倍，0-10
                         （默认 0）
      --rate N           整个任务每秒最多抓取 N 个页面
      --max-body 字节    接收的最大正文，如 512k、8M（默认 64M）
      --alt-fetch        使用第二种抓取方式

信息
  -q, --quiet            不显示进度行和汇总
  -v, --verbose          每个失败的页面在标准错误输出一行
  -h, --help             显示本说明
  -V, --version          显示版本
短选项可以连写：-qv、-t3。非 zh 语言环境下信息为英文。Ctrl-C 停止任务（正在抓取的
页面会完成）；再按一次立即退出。

多机任务（通过 Redis）
  harvina-cli fleet enqueue --redis 地址 --job 名称 [输入...] [-i 文件] [--keywords 文件]
  harvina-cli fleet work    --redis 地址 --job 名称 [任务选项] [--follow] [--consumer 名称]
                            [--claim-timeout 秒]  (接手失联工作进程的页面，默认 120)
  harvina-cli fleet collect --redis 地址 --job 名称 [-o 文件 | -d 文件夹] [--stdout | --jsonl] [--follow]
  harvina-cli fleet status  --redis 地址 --job 名称
  地址为 redis://[[用户]:密码@]主机[:端口][/库]，TLS 用 rediss://；名称由 1 到 64 个
  A-Z a-z 0-9 . _ - 组成。退出码：0 完成，2 用法错误，4 无法连接或失去 Redis，
  5 Redis 拒绝，130 被停止（collect 未能写入时为 1）。

退出码
  0    任务完成，所有新域名都已保存
  1    结果未能完整写入（文件或输出错误）
  2    用法错误：未知选项、无效值、输入文件不存在、输入是文件夹
  3    没有任何页面抓取成功
  130  被 Ctrl-C 停止（已得到的结果保留；可用 --resume 继续）
)";

} // namespace

// Any language other than Chinese gets the English text. A new std::string is built from the
// chosen literal on each call, so every caller owns its own copy and may change it freely.
std::string CliUsage(Language language) { return language == Language::Chinese ? kChinese : kEnglish; }

} // namespace harvina

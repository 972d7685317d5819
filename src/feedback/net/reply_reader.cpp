#include "feedback/net/reply_reader.h"

#include "feedback/net/header_lines.h"

namespace feedback::net {

ReplyReader::ReplyReader(const Exchange& exchange)
    : header_limit_(exchange.max_header_bytes), body_limit_(exchange.max_body_bytes), verb_(exchange.verb) {}

bool ReplyReader::head_line(std::string_view line) {
  if (past_limit_ || refusal_ || decoder_) return !past_limit_ && !refusal_;
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!in_head_) {
    if (line.empty()) return true;  // stray line ends between responses
    // A head begins with a status line; a reply that begins with anything else is none.
    if (!status_code(line)) {
      refusal_ = "a first line that is no status line";
      return false;
    }
    head_.clear();
    in_head_ = true;
  }
  // The head as handed on ends with a blank line: room for it is kept.
  if (head_.size() + line.size() + 2 + (line.empty() ? 0 : 2) > header_limit_) {
    past_limit_ = true;
    return false;
  }
  if (!line.empty()) {
    head_.append(line);
    head_ += "\r\n";
    return true;
  }
  in_head_ = false;
  const int status = status_code(head_).value_or(0);
  if (status >= 100 && status < 200) return true;  // an interim response: the final one follows
  status_ = status;
  const TransferPlan plan = plan_transfer(head_, verb_);
  if (!plan.framing_valid) {  // framing no one can read soundly: no response to read
    refusal_ = "framing no server may send (Content-Length lines that are no count or disagree, chunked twice)";
    return false;
  }
  const std::size_t used = head_.size() + 2;
  decoder_.emplace(plan, body_limit_, header_limit_ - std::min(header_limit_, used));
  return true;
}

bool ReplyReader::head_block(std::string_view block) {
  for (std::size_t from = 0; from < block.size();) {
    std::size_t end = block.find('\n', from);
    end = end == std::string_view::npos ? block.size() : end + 1;
    if (!head_line(block.substr(from, end - from))) return false;
    from = end;
  }
  return true;
}

void ReplyReader::library_dechunks() {
  if (!decoder_) return;
  TransferPlan plan = plan_transfer(head_, verb_);
  if (plan.framing == TransferPlan::Framing::Chunked) {
    plan.framing = TransferPlan::Framing::Close;
    decoder_.emplace(plan, body_limit_, 0);
  }
}

bool ReplyReader::body(std::string_view raw) {
  if (!decoder_) return false;
  return decoder_->feed(raw) == BodyDecoder::State::More;
}

void ReplyReader::end(bool cleanly) {
  if (!decoder_ || ended_) return;
  ended_ = true;
  ended_cleanly_ = cleanly || decoder_->state() != BodyDecoder::State::More;  // the framing said where it ends
  decoder_->finish();
}

Reply ReplyReader::take(Failure failure_without_head) {
  Reply reply;
  if (!decoder_ || past_limit_ || decoder_->trailers_over_limit()) {
    reply.failure = decoder_ || past_limit_ || refusal_ ? Failure::Receive : failure_without_head;
    if (past_limit_ || (decoder_ && decoder_->trailers_over_limit())) reply.error = "header block past its limit";
    if (refusal_) reply.error = refusal_;
    return reply;
  }
  if (!ended_) end(false);
  reply.head = std::move(head_);
  reply.trailers = std::move(decoder_->trailers());
  reply.body = std::move(decoder_->body());
  // A body that runs to the connection's end ends well only when the connection did.
  reply.body_whole = decoder_->whole() && ended_cleanly_;
  return reply;
}

}  // namespace feedback::net

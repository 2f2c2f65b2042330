// The board on the page: cm-chessboard with its markers, arrows and
// promotion dialog. Shows a position with its last move and check, takes a
// move by drag and drop or two clicks (or taps), and asks which piece a
// pawn becomes.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js'
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js'
import { Arrows, ARROW_TYPE } from 'cm-chessboard/src/extensions/arrows/Arrows.js'
import { PromotionDialog } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js'

const LAST_MOVE = MARKER_TYPE.square
const CHECK = MARKER_TYPE.circleDangerFilled

export class Board {
  // onMove(move): a legal move of the shown position was made on the board.
  constructor(element, { onMove, showLegal = () => true }) {
    this.onMove = onMove
    this.showLegal = showLegal
    this.element = element
    this.position = null
    this.inputColor = null
    this.shownCount = 0
    this.board = new Chessboard(element, {
      assetsUrl: './assets/',
      responsive: true,
      style: { borderType: BORDER_TYPE.none, showCoordinates: true, animationDuration: 150 },
      extensions: [
        { class: Markers, props: { autoMarkers: null } },
        { class: Arrows },
        { class: PromotionDialog },
      ],
    })
  }

  // position: a rules Position; lastMove: {from, to} or null; input: the
  // colour that may move on the board, or null.
  show(position, { lastMove = null, input = null } = {}) {
    this.position = position
    // data-settled: the board shows this position, its animations done.
    const count = ++this.shownCount
    this.element.dataset.settled = 'false'
    this.board.setPosition(position.fen(), true).then(() => {
      if (count === this.shownCount) this.element.dataset.settled = 'true'
    })
    this.board.removeMarkers()
    if (lastMove) {
      this.board.addMarker(LAST_MOVE, lastMove.from)
      this.board.addMarker(LAST_MOVE, lastMove.to)
    }
    if (position.inCheck()) {
      const king = position.chess.findPiece({ type: 'k', color: position.turn })[0]
      if (king) this.board.addMarker(CHECK, king)
    }
    this.setInput(input)
  }

  setInput(color) {
    if (color === this.inputColor) return
    if (this.inputColor) this.board.disableMoveInput()
    this.inputColor = color
    if (color) this.board.enableMoveInput((event) => this._input(event), color === 'w' ? COLOR.white : COLOR.black)
  }

  _input(event) {
    const position = this.position
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        const moves = position.moves().filter((m) => m.from === event.squareFrom)
        if (moves.length && this.showLegal()) this.board.addLegalMovesMarkers(moves)
        return moves.length > 0
      }
      case INPUT_EVENT_TYPE.validateMoveInput: {
        this.board.removeLegalMovesMarkers()
        const moves = position.findByDrop(event.squareFrom, event.squareTo)
        if (!moves.length) return false
        if (moves[0].promotion) {
          this.board.showPromotionDialog(event.squareTo, position.turn === 'w' ? COLOR.white : COLOR.black, (result) => {
            const chosen = result && result.piece && moves.find((m) => m.promotion === result.piece[1])
            if (chosen) this.onMove(chosen)
            else this.board.setPosition(position.fen(), false)
          })
          return true
        }
        // The move takes effect once the page shows the new position.
        queueMicrotask(() => this.onMove(moves[0]))
        return true
      }
      case INPUT_EVENT_TYPE.moveInputCanceled:
        this.board.removeLegalMovesMarkers()
        return undefined
      default:
        return undefined
    }
  }

  flip() {
    this.setOrientation(this.orientation() === 'w' ? 'b' : 'w')
  }

  orientation() {
    return this.board.getOrientation() === COLOR.white ? 'w' : 'b'
  }

  setOrientation(color) {
    if (color !== this.orientation()) this.board.setOrientation(color === 'w' ? COLOR.white : COLOR.black, false)
  }

  // The engine's suggestion as an arrow; null clears it.
  arrow(move) {
    this.board.removeArrows()
    if (move) this.board.addArrow(ARROW_TYPE.info, move.from, move.to)
  }
}

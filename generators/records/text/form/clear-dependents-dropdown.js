							// a key that came back empty empties the lookups that it filters, down the whole chain
							if(resp.results[0].id === '' && String(asked) !== '') {
								// {{CLEARS}}
							}
